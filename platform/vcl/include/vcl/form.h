// A top-level window built from a stored layout. It paints its background in Color, then its
// graphic controls in creation order. Closing the main form ends the application's loop.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "vcl/colors.h"
#include "vcl/form_observer.h"
#include "vcl/win_control.h"

namespace vcl {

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

  // Those that watch the form, told in the order they came (see vcl/form_observer.h). The
  // form does not own them: each removes itself before it goes.
  void AddObserver(TFormObserver& observer);
  void RemoveObserver(TFormObserver& observer) noexcept;
  // Something on the form may look different: its observers hear of it.
  void ContentsChanged() override;

  native::Window* NativeWindow() const override { return window_.get(); }
  // Makes the native window and its controls' when missing, or anew once another client
  // destroyed them, so that a form shown again (the loupe on F2) has a window again.
  void CreateHandle() override;
  void InvalidateRect(const TRect& rect) override;

  // Paints the client area: what the native window's paint does, usable without one.
  void PaintClient(native::Painter& painter, const TRect& dirty);

  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }

 protected:
  void BoundsChanged() override;
  void CaptionChanged() override;
  // A key that no control took, and the wheel: for the observers here. True: the key was used.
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
  template <class F>
  bool Notify(F&& tell);

  TColor color_ = clBtnFace;
  int pixelsPerInch_ = 96;
  bool scaled_ = true;
  bool visible_ = false;
  TWinControl* activeControl_ = nullptr;
  std::vector<TFormObserver*> observers_;
  std::unique_ptr<native::Window> window_;
  bool windowGone_ = false;  // destroyed from outside: the next CreateHandle makes a new one
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

}  // namespace vcl
