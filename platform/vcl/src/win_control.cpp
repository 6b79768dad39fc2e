/*
 * Keeps the list of a control's children and passes requests along the control tree. Repaint
 * rectangles, change notices and the search for a native window go up through Parent(), while
 * scaling goes down to each child. The list holds plain pointers that this code never deletes, so
 * a child has to be taken out before it is destroyed.
 */
#include "vcl/win_control.h"

#include <algorithm>

namespace vcl {

TWinControl::~TWinControl() {
  // Children may outlive this part of the object (their owner frees them later): detach them.
  for (TControl* control : controls_) control->parent_ = nullptr;
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* control : controls_) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed != nullptr && windowed->TabStop()) list.push_back(windowed);
  }
  // The sort is stable, so children with equal tab orders keep their insertion order.
  std::stable_sort(list.begin(), list.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return list;
}

native::Window* TWinControl::NativeWindow() const {
  return Parent() != nullptr ? Parent()->NativeWindow() : nullptr;
}

void TWinControl::InvalidateRect(const TRect& rect) {
  if (Parent() == nullptr) return;
  // Adding this control's place turns its coordinates into the parent's: left 5 in a control at
  // Left() 24 becomes 29.
  Parent()->InvalidateRect(
      {rect.left + Left(), rect.top + Top(), rect.right + Left(), rect.bottom + Top()});
}

void TWinControl::ContentsChanged() {
  if (Parent() != nullptr) Parent()->ContentsChanged();
}

void TWinControl::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  for (TControl* control : controls_) control->ChangeScale(m, d);
}

const PropertyTable& TWinControl::ClassProperties() {
  static const PropertyTable table(&TControl::ClassProperties(),
                                   {
                                       IntProperty("TabOrder", &TWinControl::SetTabOrder),
                                       BoolProperty("TabStop", &TWinControl::SetTabStop),
                                   });
  return table;
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl* control) noexcept {
  std::erase(controls_, control);
}

}  // namespace vcl
