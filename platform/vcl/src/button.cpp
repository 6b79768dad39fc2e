/*
 * Keeps a native button in step with the form's control. CreateHandle makes it once, when a
 * backend and a parent window exist, and gives it the bounds, caption and font set so far. Later
 * changes are passed on by the Changed methods, which do nothing while there is no native button.
 */
#include "vcl/button.h"

#include "vcl/application.h"

namespace vcl {

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
}

TButton::~TButton() = default;

void TButton::CreateHandle() {
  native::Backend* backend = native::CurrentBackend();
  native::Window* window = NativeWindow();
  if (native_ || backend == nullptr || window == nullptr) return;
  native_ = backend->CreateButton(*window, *this);
  native_->SetBounds(BoundsRect());
  native_->SetCaption(Caption());
  native_->SetFont(EffectiveFont().Spec());
}

bool TButton::Focused() const {
  return native_ && native_->HasFocus();
}

void TButton::SetFocus() {
  if (native_) native_->SetFocus();
}

void TButton::BoundsChanged() {
  if (native_) native_->SetBounds(BoundsRect());
}

void TButton::CaptionChanged() {
  if (native_) native_->SetCaption(Caption());
}

void TButton::FontChanged() {
  if (native_) native_->SetFont(EffectiveFont().Spec());
}

void TButton::Clicked() {
  Dispatch([this] { Click(); });
  // The handler may have drawn on the form's panes.
  if (Parent() != nullptr) Parent()->ContentsChanged();
}

}  // namespace vcl
