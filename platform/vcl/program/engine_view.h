// The main form showing one drawing engine's copies: its panes' copies (StretchBlt between two
// of its panes) go through the engine (engine_route.h), the title names the engine, and a
// status line under the panes says in one line what the engine did or why it could not. F3
// steps to the next engine instance available here and makes the form's copies made so far
// again through it. The form looks as before until an engine is chosen.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "copy_origins.h"
#include "engine_route.h"
#include "vcl/form.h"
#include "vcl/image.h"
#include "vcl/label.h"

namespace vcl {

class TEngineView : public TComponent, private TFormObserver {
 public:
  // Owned by `form`; routes the form's copies from the start, through the core until Use.
  TEngineView(TComponent* owner, TCustomForm& form);
  ~TEngineView() override;

  // Routes the form's copies through `instance` from now on, and makes those made so far
  // again.
  void Use(const std::string& instance);
  // The next instance of Instances() after the one in use, the first after the last.
  void Step();
  // gdi, then every instance of every engine whose module is installed, as the checker names
  // them; asked of the modules once, at the first call.
  const std::vector<std::string>& Instances();

  const std::string& Instance() const noexcept { return route_->Instance(); }
  TLabel* Status() const noexcept { return status_; }

  // One of the form's copies: its call, the handler that made it and the pane it filled.
  struct TFormCopy {
    gdi::StretchCall call;
    std::string handler;
    const TImage* target;
  };
  // The copy that last filled `pane`, if any.
  const TFormCopy* CopyInto(const TImage& pane) const;
  // What the loupe says of pixel `pixel` of `pane`, of colour `colour`: the copy that made it,
  // the source pixel it came from in the engine's copy, the platform's colour there and its
  // source pixel, and how far the engine's lies from where the platform puts it.
  std::vector<std::string> Explain(const TImage& pane, POINT pixel, COLORREF colour);

 private:
  bool FormKeyDown(WORD key) override;
  void WatchHandlers();
  bool Route(const gdi::StretchCall& call);
  const TImage* PaneOf(HDC dc) const;
  void ShowStatus(const std::string& text);
  void Redo();

  TCustomForm& form_;
  std::string caption_;
  std::unique_ptr<TEngineRoute> route_;
  TLabel* status_ = nullptr;
  std::string handler_;          // the form's method running now
  std::vector<TFormCopy> made_;  // the form's copies so far, one per target
  std::vector<std::string> instances_;
  // Each target's origins, the platform's and the engine's, found at the first read-out.
  struct TOrigins {
    std::optional<TCopyOrigins> platform;
    std::optional<TCopyOrigins> engine;
  };
  std::map<const TImage*, TOrigins> origins_;
};

// "Button2Click -> Image3, mirrored top to bottom": the copy as a person names it.
std::string CopyName(const TEngineView::TFormCopy& copy);

}  // namespace vcl
