#include "vcl/application.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

#include "vcl/command_line.h"
#include "vcl/loupe.h"
#include "vcl/native.h"
#include "vcl/version_info.h"

namespace vcl {

namespace {

// Declared first so that it is destroyed last: ~TApplication still uses it.
std::unique_ptr<native::Backend> ownedBackend;
TApplication applicationObject;

std::filesystem::path executable() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("application") : exe;
}

// The program as its version resource names it, or by its file name when it carries none.
native::ProgramInfo programInfo() {
  const TVersionInfo version = ProgramVersionInfo();
  native::ProgramInfo info;
  info.name =
      version.internalName.empty() ? executable().filename().string() : version.internalName;
  info.applicationId = version.applicationId;
  return info;
}

std::vector<TMainFormExtension>& extensions() {
  static std::vector<TMainFormExtension> added;
  return added;
}

}  // namespace

void AddMainFormExtension(TMainFormExtension extension) {
  extensions().push_back(std::move(extension));
}

TApplication* Application = &applicationObject;

TApplication::~TApplication() {
  // Forms hold native windows: they go before the backend that made them.
  DestroyComponents();
  if (ownedBackend && native::CurrentBackend() == ownedBackend.get()) {
    native::SetBackend(nullptr);
  }
  ownedBackend.reset();
}

void TApplication::Initialize() {
  AnswerCommandLine();  // --help and --version need no display: before the backend starts
  if (native::CurrentBackend() != nullptr) return;
  if (native::BackendFactory factory = native::RegisteredBackendFactory()) {
    ownedBackend = factory(programInfo());
    native::SetBackend(ownedBackend.get());
  }
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  for (const TMainFormExtension& extend : extensions()) extend(*mainForm_);
  TComponent::Create<TLoupe>(*mainForm_, *mainForm_);  // F2's, watching the main form
  mainForm_->Show();
  native::Backend* backend = native::CurrentBackend();
  if (backend == nullptr || terminated_) return;
  backend->Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (native::Backend* backend = native::CurrentBackend()) backend->Quit();
}

void TApplication::ProcessMessages() {
  if (native::Backend* backend = native::CurrentBackend()) backend->ProcessMessages();
}

std::string TApplication::Title() const {
  return executable().stem().string();
}

void TApplication::HandleException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("An exception of unknown type was raised");
  }
}

void TApplication::ShowException(const std::string& message) {
  if (native::Backend* backend = native::CurrentBackend()) {
    backend->ShowError(Title(), message);
  } else {
    std::cerr << Title() << ": " << message << '\n';
  }
}

}  // namespace vcl
