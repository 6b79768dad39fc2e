#include "vcl/form.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "resources/resources.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/layout.h"
#include "vcl/screen.h"

namespace vcl {

namespace {

bool intersects(const TRect& a, const TRect& b) {
  // The right and bottom edges lie outside a rectangle, so one that ends at 10 does not meet one
  // that starts at 10.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {}

TCustomForm::~TCustomForm() {
  // The children need their parent whole while they go, native window included.
  DestroyComponents();
  window_.reset();
}

void TCustomForm::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  InvalidateRect(ClientRect());
}

void TCustomForm::AddObserver(TFormObserver& observer) {
  observers_.push_back(&observer);
}

void TCustomForm::RemoveObserver(TFormObserver& observer) noexcept {
  std::erase(observers_, &observer);
}

// Over a copy, as an observer may add or remove observers while it is told: one removed
// meanwhile is not told, one added hears the next event. A `tell` that returns bool stops at the
// first true, which it returns.
template <class F>
bool TCustomForm::Notify(F&& tell) {
  const std::vector<TFormObserver*> observers = observers_;
  for (TFormObserver* observer : observers) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) continue;
    if constexpr (std::is_same_v<std::invoke_result_t<F&, TFormObserver&>, bool>) {
      if (tell(*observer)) return true;
    } else {
      tell(*observer);
    }
  }
  return false;
}

void TCustomForm::ReadLayout(std::string_view className) {
  std::string resourceName(className);
  // Layouts are looked up in capitals: the class TForm1 needs a resource named TFORM1.
  std::transform(resourceName.begin(), resourceName.end(), resourceName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto data = resources::Find(resourceName);
  if (data.empty()) {
    throw EInvalidOperation("Resource " + resourceName + " not found: " + std::string(className) +
                            " has no stored layout");
  }
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  BindLayout(*this, ParseLayout(text));
}

void TCustomForm::Loaded() {
  const int screenDensity = Screen->PixelsPerInch();
  // A layout density of zero or less cannot serve as a divisor, so such a form keeps its size.
  if (scaled_ && screenDensity != pixelsPerInch_ && pixelsPerInch_ > 0) {
    // The form's place on the screen stays; its size, its font and its controls scale.
    const int left = Left(), top = Top();
    // At 120 on a layout made for 96, a width of 400 becomes 500. Left and top are scaled too,
    // which is why they were saved above and are put back next.
    ChangeScale(screenDensity, pixelsPerInch_);
    SetBounds(left, top, Width(), Height());
    // The form now counts as made for this density, so a second call does not scale it again.
    pixelsPerInch_ = screenDensity;
  }
}

void TCustomForm::Show() {
  visible_ = true;
  // Does nothing when the window exists, so a closed form is shown again in the same window.
  CreateHandle();
  if (window_) window_->Show();
}

void TCustomForm::ShowInactive() {
  visible_ = true;
  CreateHandle();
  if (window_) window_->ShowInactive();
}

void TCustomForm::Close() {
  Notify([](TFormObserver& observer) { observer.FormClosing(); });
  const bool active = window_ && window_->IsActive();
  visible_ = false;
  if (window_) window_->Hide();
  if (active) ClosedWhileActive();
  if (Application->MainForm() == this) Application->Terminate();
}

void TCustomForm::CreateHandle() {
  native::Backend* backend = native::CurrentBackend();
  if (std::exchange(windowGone_, false)) {
    // Not from within the gone window's own events: it may be deleted now.
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->DestroyHandle();
    window_.reset();
  }
  if (window_ || backend == nullptr) return;
  window_ = backend->CreateWindow(*this);
  window_->SetCaption(Caption());
  window_->SetGeometry(Left(), Top(), Width(), Height());
  if (const auto icon = resources::Find("MAINICON"); !icon.empty()) window_->SetIcon(icon);
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->CreateHandle();
  std::vector<native::Button*> order;
  for (const TWinControl* control : TabList()) {
    if (native::Button* button = control->NativeButton()) order.push_back(button);
  }
  backend->SetTabOrder(*window_, order);
}

void TCustomForm::InvalidateRect(const TRect& rect) {
  if (window_) window_->Invalidate(rect);
}

void TCustomForm::PaintClient(native::Painter& painter, const TRect& dirty) {
  painter.FillRect(dirty, ColorToRGB(color_));
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* control = Controls(i);
    if (control->PaintedByParent() && intersects(control->BoundsRect(), dirty)) {
      control->PaintOnParent(painter);
    }
  }
}

TControl* TCustomForm::ControlAtPos(int x, int y) const {
  for (int i = ControlCount() - 1; i >= 0; --i) {
    TControl* control = Controls(i);
    const TRect bounds = control->BoundsRect();
    if (control->PaintedByParent() && x >= bounds.left && x < bounds.right && y >= bounds.top &&
        y < bounds.bottom) {
      return control;
    }
  }
  return nullptr;
}

void TCustomForm::ContentsChanged() {
  Dispatch([this] { Notify([](TFormObserver& observer) { observer.FormContentsChanged(); }); });
}

bool TCustomForm::DoKeyDown(WORD key) {
  return Notify([&](TFormObserver& observer) { return observer.FormKeyDown(key); });
}

void TCustomForm::DoWheel(int notches) {
  Notify([&](TFormObserver& observer) { observer.FormWheelTurned(notches); });
}

const PropertyTable& TCustomForm::ClassProperties() {
  static const PropertyTable table(
      &TWinControl::ClassProperties(),
      {
          IntProperty("ClientWidth", &TCustomForm::SetClientWidth),
          IntProperty("ClientHeight", &TCustomForm::SetClientHeight),
          ColorProperty("Color", &TCustomForm::SetColor),
          IntProperty("PixelsPerInch", &TCustomForm::SetPixelsPerInch),
          BoolProperty("Scaled", &TCustomForm::SetScaled),
          // The text height the layout's font had where it was made. The platform substitutes
          // a font of that height for the classic one (see the Qt backend), so nothing here
          // rescales by it.
          StoredOnly("TextHeight", &CheckInt),
          // A form never scrolls: its controls stay where the layout puts them.
          StoredOnly("AutoScroll", &CheckBool),
      });
  return table;
}

void TCustomForm::BoundsChanged() {
  if (window_) window_->SetGeometry(Left(), Top(), Width(), Height());
}

void TCustomForm::CaptionChanged() {
  if (window_) window_->SetCaption(Caption());
}

void TCustomForm::Paint(native::Painter& painter, const TRect& dirty) {
  Dispatch([&] { PaintClient(painter, dirty); });
}

void TCustomForm::Activated() {
  Dispatch([this] {
    // Only the first activation with a non-empty tab list sets the focus; later ones leave it
    // where it is.
    if (activeControl_ != nullptr) return;
    const auto tabList = TabList();
    if (tabList.empty()) return;
    activeControl_ = tabList.front();
    activeControl_->SetFocus();
  });
}

void TCustomForm::CloseRequested() {
  Dispatch([this] { Close(); });
}

// Nothing is left to show: the form ends as a closed one does, the main form with the program;
// one shown again gets a new window.
void TCustomForm::Destroyed() {
  windowGone_ = true;
  Dispatch([this] { Close(); });
}

void TCustomForm::PointerMoved(int x, int y) {
  Dispatch([&] { Notify([&](TFormObserver& observer) { observer.FormPointerMoved({x, y}); }); });
}

void TCustomForm::PointerLeft() {
  Dispatch([this] { Notify([](TFormObserver& observer) { observer.FormPointerLeft(); }); });
}

void TCustomForm::WheelTurned(int notches) {
  Dispatch([&] { DoWheel(notches); });
}

bool TCustomForm::KeyDown(WORD key) {
  // Stays false if the dispatched call ends before it has an answer, so the key then counts as
  // unused.
  bool used = false;
  Dispatch([&] { used = DoKeyDown(key); });
  return used;
}

std::string TCustomForm::HintAt(int x, int y) {
  // Only the topmost graphic control is asked: if it shows no hint, one lying beneath it is not
  // considered.
  const TControl* control = ControlAtPos(x, y);
  return control != nullptr && control->ShowHint() ? control->Hint() : std::string();
}

}  // namespace vcl
