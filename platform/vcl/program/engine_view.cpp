/*
 * Stands between the form and the raster core: Route sees the stretch calls, notes those between
 * two of the form's panes, and sends them through the engine in use. The notes in made_ let Redo
 * repeat the copies when Use changes the engine, and let Explain tell the loupe where a pixel came
 * from. Explain builds pixel origins when first asked about a pane and keeps them in origins_
 * until Route or Use drops them. Wrapped click handlers leave their name in handler_ while they
 * run, which is how a copy gets its name.
 */
#include "engine_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "check/base/engine_names.h"
#include "engines/client/engine_child.h"
#include "gdi/bitmap_access.h"
#include "vcl/image.h"
#include "vcl/loupe.h"
#include "vcl/screen.h"

namespace vcl {

namespace {

// The status line at 96 dpi: its height and the margin around it.
constexpr int kStatusHeight = 18;
constexpr int kStatusMargin = 4;

// From 96 dpi units to the screen's: 18 becomes 27 at 144 dpi.
int scaled(int pixels) {
  return MulDiv(pixels, Screen->PixelsPerInch(), 96);
}

std::vector<std::string> instancesHere() {
  // The core comes first and needs no module, so the list has at least one entry; Step's use of
  // front() and the empty test in Instances() rely on that.
  std::vector<std::string> instances{"gdi"};
  std::filesystem::path dir;
  try {
    dir = check::EngineDir();
  } catch (const std::runtime_error&) {
    return instances;  // no engines' folder: the core alone
  }
  for (const std::string& engine : check::EngineNames()) {
    std::error_code error;
    // The error_code overload makes a path that cannot be examined count as not installed instead
    // of throwing.
    if (!std::filesystem::exists(dir / (engine + ".so"), error)) continue;
    const std::vector<std::string> found = check::ModuleInstances(
        dir, engine, check::kEngineTimeLimit, check::kEngineAddressFloor, check::EngineHost());
    instances.insert(instances.end(), found.begin(), found.end());
  }
  return instances;
}

// Which way a call mirrors, in words.
std::string mirroring(const gdi::StretchCall& call) {
  // Opposite signs mirror an axis, and two negative extents cancel out: wSrc 100 with wDest -100
  // is mirrored, -100 with -100 is straight.
  const bool x = (call.wSrc < 0) != (call.wDest < 0);
  const bool y = (call.hSrc < 0) != (call.hDest < 0);
  if (x && y) return "mirrored left to right and top to bottom";
  if (x) return "mirrored left to right";
  if (y) return "mirrored top to bottom";
  return "straight";
}

std::string hex(COLORREF colour) {
  // Room for '#', six hex digits and the ending NUL.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  return text;
}

std::string at(POINT p) {
  return "x " + std::to_string(p.x) + " y " + std::to_string(p.y);
}

std::string steps(int n, const char* more, const char* less) {
  return std::to_string(std::abs(n)) + " px too " + (n > 0 ? more : less);
}

// Where the engine put a source pixel against where the platform puts it, in words.
std::string shiftWords(POINT engine, POINT platform) {
  // Target y grows downwards, so a positive dy is too low. Engine (5, 7) against platform (5, 8)
  // gives dy -1: "1 px too high".
  const int dx = engine.x - platform.x;
  const int dy = engine.y - platform.y;
  if (dx == 0 && dy == 0) return "where the platform puts it";
  std::string words;
  if (dy != 0) words = steps(dy, "low", "high");
  if (dx != 0) words += (words.empty() ? "" : ", ") + steps(dx, "far right", "far left");
  return words;
}

}  // namespace

std::string CopyName(const TEngineView::TFormCopy& copy) {
  return (copy.handler.empty() ? std::string("a copy") : copy.handler) + " -> " +
         copy.target->Name() + ", " + mirroring(copy.call);
}

TEngineView::TEngineView(TComponent* owner, TCustomForm& form)
    : TComponent(owner),
      form_(form),
      caption_(form.Caption()),
      route_(std::make_unique<TEngineRoute>("gdi")) {
  // Both callbacks capture this object, so the destructor has to take them back before it goes.
  gdi::SetStretchRoute([this](const gdi::StretchCall& call) { return Route(call); });
  TLoupe::SetPixelExplainer([this](const TImage& pane, POINT pixel, COLORREF colour) {
    return Explain(pane, pixel, colour);
  });
  form_.AddObserver(*this);
  WatchHandlers();
}

// Each handler the layout bound is known by name while it runs, so that its copies are named.
void TEngineView::WatchHandlers() {
  for (int i = 0; i < form_.ControlCount(); ++i) {
    TControl* control = form_.Controls(i);
    // Runs once, from the constructor, so a handler bound later is not wrapped and its copies go
    // unnamed.
    if (control->OnClickName().empty() || !control->OnClick) continue;
    control->OnClick = [this, name = control->OnClickName(),
                        handler = std::move(control->OnClick)](TObject* sender) {
      handler_ = name;
      // Clears the name on the way out even when the handler throws, so a later copy is not
      // credited to it.
      struct Done {
        std::string& running;
        ~Done() { running.clear(); }
      } done{handler_};
      handler(sender);
    };
  }
}

TEngineView::~TEngineView() {
  gdi::SetStretchRoute({});
  TLoupe::SetPixelExplainer({});
  form_.RemoveObserver(*this);
}

void TEngineView::Use(const std::string& instance) {
  route_ = std::make_unique<TEngineRoute>(instance);
  // The cached origins describe the previous engine's copies.
  origins_.clear();
  form_.SetCaption(caption_ + " (" + instance + ")");
  // The line is made at the first Use and kept after that; the form grows by its height and
  // margin, 22 pixels at 96 dpi. The form owns it, so the destructor leaves it alone.
  if (status_ == nullptr) {
    status_ = TComponent::Create<TLabel>(form_);
    status_->SetName("EngineStatus");
    status_->SetParent(&form_);
    const int height = form_.ClientHeight();
    status_->SetBounds(scaled(kStatusMargin), height,
                       form_.ClientWidth() - 2 * scaled(kStatusMargin), scaled(kStatusHeight));
    form_.SetClientHeight(height + scaled(kStatusHeight + kStatusMargin));
  }
  // Shown before Redo, whose copies through an engine put their own outcome in the same line.
  ShowStatus(route_->Core() ? "gdi: the platform's own copy (our raster core)"
                            : instance + ": click a button to copy through it");
  Redo();
}

const std::vector<std::string>& TEngineView::Instances() {
  if (instances_.empty()) instances_ = instancesHere();
  return instances_;
}

void TEngineView::Step() {
  const std::vector<std::string>& all = Instances();
  const auto at = std::find(all.begin(), all.end(), Instance());
  // An instance missing from the list, as one named on the command line may be, leads to the first
  // entry, just as the last one does.
  Use(at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1));
}

bool TEngineView::FormKeyDown(WORD key) {
  if (key != native::VK_F3) return false;
  Step();
  return true;
}

// A pane is recognised by the identity of its bitmap's pixels, not by the device context; null
// when no pane of the form holds them.
const TImage* TEngineView::PaneOf(HDC dc) const {
  const gdi::Dib* dib = gdi::DibOf(dc);
  for (int i = 0; dib != nullptr && i < form_.ControlCount(); ++i) {
    auto* pane = dynamic_cast<TImage*>(form_.Controls(i));
    const TBitmap* bitmap = pane != nullptr ? pane->Picture()->Bitmap() : nullptr;
    if (bitmap != nullptr && bitmap->Pixels() == dib) return pane;
  }
  return nullptr;
}

// The pointer goes into made_, so it holds only until Route next changes that list.
const TEngineView::TFormCopy* TEngineView::CopyInto(const TImage& pane) const {
  for (const TFormCopy& copy : made_) {
    if (copy.target == &pane) return &copy;
  }
  return nullptr;
}

// Only copies between the form's panes; the loupe's, say, are the core's.
bool TEngineView::Route(const gdi::StretchCall& call) {
  const TImage* target = PaneOf(call.dest);
  // False leaves the call to the core; true says it has been dealt with, even if the engine
  // refused it.
  if (target == nullptr || PaneOf(call.source) == nullptr) return false;
  TFormCopy copy{.call = call, .handler = handler_, .target = target};
  // Keeps one entry per target. Redo runs outside any click handler, so handler_ is empty then and
  // the old entry's name is carried over before that entry is erased.
  if (const TFormCopy* same = CopyInto(*target); same != nullptr) {
    if (copy.handler.empty()) copy.handler = same->handler;  // made again on F3
    made_.erase(made_.begin() + (same - made_.data()));
  }
  made_.push_back(copy);
  // The pane is about to get new pixels, so its old origins no longer hold.
  origins_.erase(target);
  if (route_->Core()) return false;
  ShowStatus(CopyName(copy) + ": " + route_->Copy(call).said);
  return true;
}

std::vector<std::string> TEngineView::Explain(const TImage& pane, POINT pixel, COLORREF colour) {
  const TFormCopy* copy = CopyInto(pane);
  if (copy == nullptr) return {};
  TOrigins& origins = origins_[&pane];
  // An engine that yields no origins is not asked again for this copy: the platform's, once found,
  // mark the entry as filled.
  if (!origins.platform) {
    origins.platform = TCopyOrigins::OfCore(copy->call);
    if (!route_->Core()) origins.engine = TCopyOrigins::OfEngine(*route_, copy->call);
  }
  if (!origins.platform) return {CopyName(*copy)};
  const std::optional<POINT> expected = origins.platform->At(pixel);
  // A pixel the copy does not reach counts as white, the colour Redo clears the panes to.
  const COLORREF platformColour =
      expected ? GetPixel(copy->call.source, expected->x, expected->y) : RGB(255, 255, 255);
  const std::string platform =
      "the platform's: " + hex(platformColour) +
      (expected ? " from source " + at(*expected) : std::string(" (no source pixel: white)"));
  if (!route_->Core() && !origins.engine) {
    return {CopyName(*copy), Instance() + ": " + hex(colour) + " (no copy of its own)", platform};
  }
  // With the core in use there are no engine origins, so the platform's serve for both lines.
  const TCopyOrigins& made = origins.engine ? *origins.engine : *origins.platform;
  const std::optional<POINT> source = made.At(pixel);
  std::string engine = Instance() + ": " + hex(colour) +
                       (source ? " from source " + at(*source) : std::string(" (no source pixel)"));
  if (source && origins.engine) {
    // Looks for the same source pixel in the platform's copy, up to 8 pixels away on each axis. If
    // the engine shows it at (10, 10) and the platform at (10, 11), the line ends in "1 px too
    // high".
    const std::optional<POINT> there = origins.platform->Find(*source, pixel, 8);
    engine += there ? ", " + shiftWords(pixel, *there) : ", a pixel the platform puts elsewhere";
  }
  return {CopyName(*copy), engine, platform};
}

// One line; the whole of it in the line's tooltip, where the window is too narrow for it.
void TEngineView::ShowStatus(const std::string& text) {
  if (status_ == nullptr) return;
  status_->SetCaption(text);
  status_->SetHint(text);
  status_->SetShowHint(true);
}

// Each target white again, as a new pane is, then its copy through the engine now in use.
void TEngineView::Redo() {
  // The calls are copied out first because StretchBlt below comes back through Route, which erases
  // from and appends to made_.
  std::vector<gdi::StretchCall> calls;
  for (const TFormCopy& copy : made_) calls.push_back(copy.call);
  for (const gdi::StretchCall& call : calls) {
    const gdi::Dib* dib = gdi::DibOf(call.dest);
    if (dib == nullptr) continue;
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, dib->width(), dib->height()};
    // Clears the last engine's pixels, which would otherwise stay on show if the new one refuses
    // the copy.
    FillRect(call.dest, &all, white);
    DeleteObject(white);
    StretchBlt(call.dest, call.xDest, call.yDest, call.wDest, call.hDest, call.source, call.xSrc,
               call.ySrc, call.wSrc, call.hSrc, SRCCOPY);
  }
  for (int i = 0; i < form_.ControlCount(); ++i) form_.Controls(i)->Invalidate();
  form_.ContentsChanged();
}

}  // namespace vcl
