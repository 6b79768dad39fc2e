// Small forms for tests of the layout binder and the panes: built from layout text, not from a
// resource.
#pragma once

#include <string_view>

#include "vcl/layout.h"
#include "vcl/vcl.h"

namespace testforms {

class TTestForm : public vcl::TForm {
 public:
  using vcl::TForm::TForm;
  vcl::TImage* Image1 = nullptr;
  vcl::TButton* Button1 = nullptr;
  int clicks = 0;
  vcl::TObject* lastSender = nullptr;
  void Button1Click(vcl::TObject* sender) {
    ++clicks;
    lastSender = sender;
  }

  // Repaint requests that reach the form, merged: what a native window would be asked for.
  int invalidations = 0;
  void InvalidateRect(const TRect&) override { ++invalidations; }
};

// Builds a TTestForm owned by `owner` from layout text.
inline TTestForm* Build(vcl::TComponent& owner, std::string_view text) {
  auto* form = vcl::TComponent::Create<TTestForm>(owner);
  vcl::BindLayout(*form, vcl::ParseLayout(text));
  return form;
}

}  // namespace testforms
