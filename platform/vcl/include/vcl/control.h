// A control: something with a place and size inside a parent window, which it may draw on or
// own a native child of. Geometry is in the parent's client pixels.
#pragma once

#include <string>

#include "gdi/gdi.h"
#include "vcl/classes.h"
#include "vcl/font.h"
#include "vcl/native.h"

namespace vcl {

class TWinControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const noexcept { return parent_; }
  void SetParent(TWinControl* parent);

  int Left() const noexcept { return left_; }
  int Top() const noexcept { return top_; }
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const noexcept { return {left_, top_, left_ + width_, top_ + height_}; }
  // (0, 0, width, height): the control's own pixels.
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }

  const std::string& Caption() const noexcept { return caption_; }
  void SetCaption(std::string caption);

  // The control's font; while ParentFont is set, the parent's font is used instead.
  TFont* Font() noexcept { return &font_; }
  const TFont& EffectiveFont() const noexcept;
  bool ParentFont() const noexcept { return parentFont_; }
  void SetParentFont(bool parentFont);

  // The tooltip shown while the pointer rests on the control, when ShowHint is set.
  const std::string& Hint() const noexcept { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  bool ShowHint() const noexcept { return showHint_; }
  void SetShowHint(bool showHint) noexcept { showHint_ = showHint; }

  TNotifyEvent OnClick;
  // What a click does: calls OnClick with this control as the sender.
  virtual void Click();

  // Asks the parent to repaint this control's rectangle.
  void Invalidate();

  // Creates the native counterpart of this control and its children when there is a backend;
  // a control that its parent paints has none.
  virtual void CreateHandle() {}
  // Lets go of the native counterpart (its window is gone), so that CreateHandle makes it anew.
  virtual void DestroyHandle() {}
  // True for a control without a native window of its own (a graphic control): its parent
  // paints it over the parent's background, and finds it by position.
  virtual bool PaintedByParent() const noexcept { return false; }
  // Paints such a control in the parent's client coordinates; `painter` is already clipped to
  // the dirty area. The others draw themselves.
  virtual void PaintOnParent(native::Painter& /*painter*/) const {}

  // Rescales position, size and own font by m / d, for a screen of another density.
  virtual void ChangeScale(int m, int d);

  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }
  // Binds an event property ("OnClick") from a stored layout to the form's method `method`
  // ("Button1Click"); false when there is none.
  virtual bool SetEventHandler(std::string_view name, TNotifyEvent handler,
                               std::string method = {});
  // The name of the form's method OnClick was bound to by the layout; empty for none.
  const std::string& OnClickName() const noexcept { return onClickName_; }

 protected:
  virtual void BoundsChanged() {}
  virtual void CaptionChanged() {}
  virtual void FontChanged() {}

 private:
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string caption_;
  std::string hint_;
  std::string onClickName_;
  bool showHint_ = false;
  TFont font_;
  bool parentFont_ = true;

  friend class TWinControl;
};

}  // namespace vcl
