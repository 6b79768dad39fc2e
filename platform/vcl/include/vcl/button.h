// A push button in its parent's font. A click, or Space or Enter while it has the focus, calls
// its OnClick. No default or cancel role.
#pragma once

#include <memory>

#include "vcl/win_control.h"

namespace vcl {

class TButton : public TWinControl, private native::ButtonEvents {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  void CreateHandle() override;
  void DestroyHandle() override { native_.reset(); }
  bool Focused() const override;
  void SetFocus() override;
  native::Button* NativeButton() const noexcept override { return native_.get(); }

 protected:
  void BoundsChanged() override;
  void CaptionChanged() override;
  void FontChanged() override;

 private:
  void Clicked() override;

  std::unique_ptr<native::Button> native_;
};

}  // namespace vcl
