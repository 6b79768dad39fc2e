/*
 * Holds a control's bounds, caption, font and parent, and passes changes on to hooks and to the
 * parent. The setters return early when the value is the same; otherwise they store it and call
 * the matching hook. Repaints go through the parent, so a control without one asks for none. The
 * property table and SetEventHandler let a layout reach the same state by name.
 */
#include "vcl/control.h"

#include "vcl/win_control.h"

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // A change to the control's own font ends its use of the parent's: EffectiveFont returns font_
  // from then on.
  font_.OnChange = [this] {
    parentFont_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    // Must run while parent_ is still the old parent, which has to repaint the area left behind.
    Invalidate();
    parent_->RemoveControl(this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->InsertControl(this);
    Invalidate();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Covers the old rectangle; the call at the end covers the new one.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  Invalidate();
}

void TControl::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  CaptionChanged();
}

void TControl::SetParentFont(bool parentFont) {
  if (parentFont == parentFont_) return;
  parentFont_ = parentFont;
  FontChanged();
}

const TFont& TControl::EffectiveFont() const noexcept {
  if (parentFont_ && parent_ != nullptr) return parent_->EffectiveFont();
  return font_;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::Invalidate() {
  if (parent_ != nullptr) parent_->InvalidateRect(BoundsRect());
}

void TControl::ChangeScale(int m, int d) {
  // The right and bottom edges are scaled, not the extents, so that neighbours stay adjacent.
  const int left = MulDiv(left_, m, d), top = MulDiv(top_, m, d);
  // At 4/3, left 10 and width 10 give left 13 and right 27, so width 14. Scaling the width alone
  // would give 13 and leave a gap before a neighbour at 20, which moves to 27.
  SetBounds(left, top, MulDiv(left_ + width_, m, d) - left, MulDiv(top_ + height_, m, d) - top);
  // Setting the height would clear parentFont_ through OnChange, and an inherited font is not this
  // control's to scale.
  if (!parentFont_) {
    font_.SetHeight(MulDiv(font_.Height(), m, d));
  }
}

const PropertyTable& TControl::ClassProperties() {
  static const PropertyTable table(
      nullptr, {
                   IntProperty("Left", &TControl::SetLeft),
                   IntProperty("Top", &TControl::SetTop),
                   IntProperty("Width", &TControl::SetWidth),
                   IntProperty("Height", &TControl::SetHeight),
                   StringProperty("Caption", &TControl::SetCaption),
                   BoolProperty("ParentFont", &TControl::SetParentFont),
                   // Setting any of its properties clears ParentFont, through OnChange.
                   NestedProperty<TControl>(
                       "Font", [](TControl& control) -> TPersistent* { return &control.font_; }),
               });
  return table;
}

bool TControl::SetEventHandler(std::string_view name, TNotifyEvent handler, std::string method) {
  if (name != "OnClick") return false;
  OnClick = std::move(handler);
  onClickName_ = std::move(method);
  return true;
}

}  // namespace vcl
