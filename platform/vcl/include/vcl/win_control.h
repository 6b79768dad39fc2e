// A control that can hold other controls and take the keyboard focus. Its children are kept in
// creation order, which is also the order the parent paints graphic children in.
#pragma once

#include <vector>

#include "vcl/control.h"
#include "vcl/native.h"

namespace vcl {

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner) : TControl(owner) {}
  ~TWinControl() override;

  int ControlCount() const noexcept { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }

  int TabOrder() const noexcept { return tabOrder_; }
  void SetTabOrder(int order) noexcept { tabOrder_ = order; }
  bool TabStop() const noexcept { return tabStop_; }
  void SetTabStop(bool tabStop) noexcept { tabStop_ = tabStop; }
  // The focusable children, in tab order (ties: creation order).
  std::vector<TWinControl*> TabList() const;

  // The native window of this control or its nearest windowed ancestor, or nullptr.
  virtual native::Window* NativeWindow() const;
  // The native button this control is, among which Tab moves the focus; nullptr for none.
  virtual native::Button* NativeButton() const noexcept { return nullptr; }
  virtual bool Focused() const { return false; }
  virtual void SetFocus() {}

  // Repaints `rect` (client coordinates) at the next paint.
  virtual void InvalidateRect(const TRect& rect);
  // Something on this control or its children may look different (a handler ran): passed up
  // to the form, which tells those that watch it.
  virtual void ContentsChanged();

  void ChangeScale(int m, int d) override;
  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }

 protected:
  bool tabStop_ = false;

 private:
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control) noexcept;

  std::vector<TControl*> controls_;
  int tabOrder_ = 0;

  friend class TControl;
};

}  // namespace vcl
