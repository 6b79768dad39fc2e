// A top-level window built from a stored layout. It paints its background in Color, then its
// graphic controls in creation order. Closing the main form ends the application's loop.
#pragma once

#include <memory>
#include <string_view>

#include "vcl/button.h"
#include "vcl/colors.h"
#include "vcl/win_control.h"

namespace vcl {

class TLoupe;

class TCustomForm : public TWinControl, private native::WindowEvents {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color);
  int ClientWidth() const noexcept { return Width(); }
  int ClientHeight() const noexcept { return Height(); }
  void SetClientWidth(int width) { SetWidth(width); }
  void SetClientHeight(int height) { SetHeight(height); }
  // The density the layout was made at; Loaded() rescales from it.
  int PixelsPerInch() const noexcept { return pixelsPerInch_; }
  void SetPixelsPerInch(int pixelsPerInch) noexcept { pixelsPerInch_ = pixelsPerInch; }
  bool Scaled() const noexcept { return scaled_; }
  void SetScaled(bool scaled) noexcept { scaled_ = scaled; }
  TWinControl* ActiveControl() const noexcept { return activeControl_; }

  // Reads the stored layout named after `className` in capitals ("TFORM1") into this form:
  // creates the children, sets every property and binds fields and handlers by name.
  void ReadLayout(std::string_view className);
  // After reading, a scaled layout follows the screen's density.
  void Loaded() override;

  void Show();
  // Shows the form and leaves the keyboard with the window that has it.
  void ShowInactive();
  void Close();
  bool Visible() const noexcept { return visible_; }

  // The graphic control at (x, y) in client pixels, the last made on top; nullptr for none.
  TControl* ControlAtPos(int x, int y) const;

  // From now on F2 opens and closes a loupe over this form (see vcl/loupe.h), Escape closes
  // it, and the form's panes say so in their tooltip. The form's look does not change.
  void EnableLoupe();
  // The loupe, once F2 made it (it stays, hidden, when closed); nullptr before.
  TLoupe* Loupe() const noexcept { return loupe_; }
  void ToggleLoupe();
  // Something on the form may look different (a button's handler ran): a loupe looks again.
  void ContentsChanged();

  native::Window* NativeWindow() const override { return window_.get(); }
  void CreateHandle() override;
  void InvalidateRect(const TRect& rect) override;

  // Paints the client area: what the native window's paint does, usable without one.
  void PaintClient(native::Painter& painter, const TRect& dirty);

  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }

 protected:
  void BoundsChanged() override;
  void CaptionChanged() override;
  // A key that no control took, and the wheel; true: the key was used.
  virtual bool DoKeyDown(WORD key);
  virtual void DoWheel(int notches);
  // Close() hid the form while it had the keyboard.
  virtual void ClosedWhileActive() {}

 private:
  void Paint(native::Painter& painter, const TRect& dirty) override;
  void Activated() override;
  void CloseRequested() override;
  void Destroyed() override;
  void PointerMoved(int x, int y) override;
  void PointerLeft() override;
  void WheelTurned(int notches) override;
  bool KeyDown(WORD key) override;
  std::string HintAt(int x, int y) override;
  TLoupe* VisibleLoupe() const noexcept;

  TColor color_ = clBtnFace;
  int pixelsPerInch_ = 96;
  bool scaled_ = true;
  bool visible_ = false;
  bool loupeEnabled_ = false;
  TWinControl* activeControl_ = nullptr;
  TLoupe* loupe_ = nullptr;  // owned as a component
  std::unique_ptr<native::Window> window_;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

}  // namespace vcl
