// The application object: makes the forms, runs the event loop, and shows any exception that
// escapes an event handler in a message box, after which the loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "vcl/form.h"

namespace vcl {

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}
  ~TApplication() override;

  // Answers the standard options when the program uses them (see vcl/command_line.h), then
  // starts the native backend, if the program has one, telling it the program's name and
  // application id from the program's version resource.
  void Initialize();

  // Makes a form owned by the application, stores it in `reference`, reads its stored layout
  // and, for the first form, makes it the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = TComponent::Create<T>(*this);
    reference = form;
    form->ReadLayout(form->ClassName());
    if (mainForm_ == nullptr) mainForm_ = form;
  }

  TCustomForm* MainForm() const noexcept { return mainForm_; }
  // Shows the main form, with F2's loupe (see vcl/loupe.h), and runs the loop until it closes;
  // returns at once without a backend.
  void Run();
  void Terminate();
  // The backend's events waiting, handled now (Backend::ProcessMessages); nothing without one.
  void ProcessMessages();

  // The program's file name without extension.
  std::string Title() const;

  // Shows the exception in progress (inside a catch block) in a message box with an error
  // icon and an OK button, titled Title(); without a backend, writes it to standard error.
  void HandleException(std::exception_ptr error);
  void ShowException(const std::string& message);

 private:
  TCustomForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* Application;

// What a program's library adds to the main form (the window's engine view): called by Run in
// the order added, once the form's layout is read, before the loupe watches it and it shows.
using TMainFormExtension = std::function<void(TCustomForm&)>;
void AddMainFormExtension(TMainFormExtension extension);

// Runs an event handler as the event dispatch does: an exception that escapes it goes to the
// application object, never further.
template <class F>
void Dispatch(F&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    Application->HandleException(std::current_exception());
  }
}

}  // namespace vcl
