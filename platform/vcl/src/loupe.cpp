#include "vcl/loupe.h"

#include <algorithm>
#include <cstdio>

#include "gdi/bitmap_access.h"
#include "vcl/screen.h"

namespace vcl {

static_assert(TLoupe::kFactors[4] == TLoupe::kDefaultFactor);

namespace {

// The layout at 96 dpi, scaled with the screen like a stored layout: a margin around the
// picture, the picture, a gap, the status line.
constexpr int kMargin = 8;
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 240;
constexpr int kGap = 4;
constexpr int kStatusHeight = 18;

// The frame around the centre cell: black on light pixels, white on dark ones.
COLORREF contrasting(COLORREF colour) {
  const int luma = 299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour);
  return luma > 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void fill(TCanvas& canvas, const TRect& rect, COLORREF colour) {
  canvas.Brush()->SetColor(static_cast<TColor>(colour));
  canvas.FillRect(rect);
}

TPixelExplainer& installedExplainer() {
  static TPixelExplainer explainer;
  return explainer;
}

}  // namespace

void TLoupe::SetPixelExplainer(TPixelExplainer explainer) {
  installedExplainer() = std::move(explainer);
}

TLoupe::TLoupe(TComponent* owner, TCustomForm& target)
    : TForm(owner), target_(target), explainer_(installedExplainer()) {
  SetCaption("Loupe");
  // A font of its own (the default face and height), so that the density scales it too.
  SetParentFont(false);
  view_ = TComponent::Create<TImage>(*this);
  view_->SetName("View");
  view_->SetParent(this);
  status_ = TComponent::Create<TLabel>(*this);
  status_->SetName("Status");
  status_->SetParent(this);
  // Built at the layout's density, then scaled as a stored layout is.
  view_->SetBounds(kMargin, kMargin, kViewWidth, kViewHeight);
  int bottom = kMargin + kViewHeight + kGap;
  status_->SetBounds(kMargin, bottom, kViewWidth, kStatusHeight);
  for (int line = 0; explainer_ && line < kExplainLines; ++line) {
    bottom += kStatusHeight;
    explained_.push_back(TComponent::Create<TLabel>(*this));
    explained_.back()->SetName("Explained" + std::to_string(line + 1));
    explained_.back()->SetParent(this);
    explained_.back()->SetBounds(kMargin, bottom, kViewWidth, kStatusHeight);
  }
  SetClientWidth(kMargin + kViewWidth + kMargin);
  SetClientHeight(bottom + kStatusHeight + kMargin / 2);
  Loaded();
  status_->SetCaption("Move the pointer over the panes: the wheel zooms, Space freezes");
  AdvertiseOnPanes();
  target_.AddObserver(*this);
}

TLoupe::~TLoupe() {
  target_.RemoveObserver(*this);
}

// The panes without a tooltip of their own get one; the form's look does not change.
void TLoupe::AdvertiseOnPanes() {
  for (int i = 0; i < target_.ControlCount(); ++i) {
    auto* pane = dynamic_cast<TImage*>(target_.Controls(i));
    if (pane == nullptr || !pane->Hint().empty()) continue;
    pane->SetHint("F2: a loupe that magnifies the pixels under the pointer");
    pane->SetShowHint(true);
  }
}

void TLoupe::Zoom(int steps) {
  const int last = static_cast<int>(kFactors.size()) - 1;
  const auto index = static_cast<std::size_t>(
      std::clamp(static_cast<int>(factorIndex_) + std::clamp(steps, -last, last), 0, last));
  if (index == factorIndex_) return;
  factorIndex_ = index;
  Refresh();
}

// The pointer gone, the last read-out stays.
void TLoupe::Follow(std::optional<POINT> point) {
  if (!point || frozen_) return;
  point_ = point;
  Refresh();
}

void TLoupe::Freeze(bool frozen) {
  frozen_ = frozen;
  if (point_) {
    Refresh();
  } else if (frozen_) {
    status_->SetCaption("Frozen before the pointer came: Space lets go");
  }
}

void TLoupe::Open() {
  if (!placed_) {
    placed_ = true;
    SetBounds(target_.Left() + target_.Width() + MulDiv(24, Screen->PixelsPerInch(), 96),
              target_.Top(), Width(), Height());
  }
  ShowInactive();
  Refresh();
}

void TLoupe::Toggle() {
  if (Visible()) {
    Close();
  } else {
    Open();
  }
}

POINT TLoupe::CentreCell() const noexcept {
  return {(view_->Width() - Factor()) / 2, (view_->Height() - Factor()) / 2};
}

void TLoupe::Refresh() {
  if (!point_ || !Visible()) return;
  TCanvas& canvas = *view_->Canvas();
  fill(canvas, TRect(0, 0, view_->Width(), view_->Height()), kOutsideColor);
  const std::optional<COLORREF> colour = Magnify(*point_);
  DrawFrame(canvas, colour.value_or(kOutsideColor));
  view_->Invalidate();
  status_->SetCaption(Describe(*point_, colour));
  Explain(*point_, colour);
}

void TLoupe::Explain(POINT point, std::optional<COLORREF> colour) {
  if (explained_.empty()) return;
  const auto* pane = dynamic_cast<const TImage*>(target_.ControlAtPos(point.x, point.y));
  std::vector<std::string> lines;
  if (pane != nullptr && colour) {
    lines = explainer_(*pane, {point.x - pane->Left(), point.y - pane->Top()}, *colour);
  }
  for (std::size_t i = 0; i < explained_.size(); ++i) {
    explained_[i]->SetCaption(i < lines.size() ? lines[i] : std::string());
  }
}

// One StretchBlt enlarges the cells that cover the view, whole ones, from the cell left of
// and above the view's edges, out of a grab of just those pixels of the target's client area;
// what falls outside the view, or outside the client area, is not written (it keeps
// kOutsideColor). Returns the colour of the pointer's pixel, if it is inside.
std::optional<COLORREF> TLoupe::Magnify(POINT point) {
  TCanvas& canvas = *view_->Canvas();
  const int factor = Factor();
  const POINT centre = CentreCell();
  const int left = (centre.x + factor - 1) / factor;  // cells left of the centre cell
  const int above = (centre.y + factor - 1) / factor;
  const int across = left + 1 + (view_->Width() - centre.x - 1) / factor;
  const int down = above + 1 + (view_->Height() - centre.y - 1) / factor;
  const TRect cells(point.x - left, point.y - above, point.x - left + across,
                    point.y - above + down);
  const TRect client = target_.ClientRect();
  const TRect area(std::max(cells.left, client.left), std::max(cells.top, client.top),
                   std::min(cells.right, client.right), std::min(cells.bottom, client.bottom));
  native::Window* window = target_.NativeWindow();
  std::optional<gdi::Dib> grab;
  if (window != nullptr && area.left < area.right && area.top < area.bottom) {
    grab = window->GrabClientArea(area);
  }
  if (!grab) return std::nullopt;
  const gdi::DibSurface source(std::move(*grab));
  StretchBlt(canvas.Handle(), centre.x - left * factor, centre.y - above * factor, across * factor,
             down * factor, source.dc(), cells.left - area.left, cells.top - area.top, across, down,
             SRCCOPY);
  if (factor >= kGridFrom) DrawGrid(canvas);
  const bool inside =
      point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
  if (!inside) return std::nullopt;
  return GetPixel(source.dc(), point.x - area.left, point.y - area.top);
}

void TLoupe::DrawGrid(TCanvas& canvas) {
  const int factor = Factor();
  const POINT centre = CentreCell();
  const int width = view_->Width();
  const int height = view_->Height();
  for (int x = centre.x % factor; x < width; x += factor) {
    fill(canvas, TRect(x, 0, x + 1, height), kGridColor);
  }
  for (int y = centre.y % factor; y < height; y += factor) {
    fill(canvas, TRect(0, y, width, y + 1), kGridColor);
  }
}

// Just outside the centre cell, so that its every pixel stays the pointer's.
void TLoupe::DrawFrame(TCanvas& canvas, COLORREF under) {
  const POINT c = CentreCell();
  const int f = Factor();
  const COLORREF colour = contrasting(under);
  fill(canvas, TRect(c.x - 1, c.y - 1, c.x + f + 1, c.y), colour);
  fill(canvas, TRect(c.x - 1, c.y + f, c.x + f + 1, c.y + f + 1), colour);
  fill(canvas, TRect(c.x - 1, c.y, c.x, c.y + f), colour);
  fill(canvas, TRect(c.x + f, c.y, c.x + f + 1, c.y + f), colour);
}

std::string TLoupe::Describe(POINT point, std::optional<COLORREF> colour) const {
  const TControl* pane = dynamic_cast<const TImage*>(target_.ControlAtPos(point.x, point.y));
  char place[96];
  if (pane != nullptr) {
    std::snprintf(place, sizeof place, "%s  x %d  y %d", pane->Name().c_str(),
                  static_cast<int>(point.x - pane->Left()),
                  static_cast<int>(point.y - pane->Top()));
  } else {
    std::snprintf(place, sizeof place, "outside the panes (window x %d  y %d)",
                  static_cast<int>(point.x), static_cast<int>(point.y));
  }
  char shade[48] = "";
  if (colour) {
    std::snprintf(shade, sizeof shade, "   #%02X%02X%02X  (%d, %d, %d)", GetRValue(*colour),
                  GetGValue(*colour), GetBValue(*colour), GetRValue(*colour), GetGValue(*colour),
                  GetBValue(*colour));
  }
  return std::string(place) + shade + "   " + std::to_string(Factor()) + "x" +
         (frozen_ ? "   frozen (Space)" : "");
}

std::string TLoupe::ReadOut() const {
  std::string text = status_->Caption();
  for (const TLabel* line : explained_) {
    if (!line->Caption().empty()) text += "\n" + line->Caption();
  }
  return text;
}

// Space and Ctrl+C, in the loupe or on its form while it shows.
bool TLoupe::TakeKey(WORD key) {
  if (key == native::VK_SPACE) {
    Freeze(!frozen_);
    return true;
  }
  if (key != native::CTRL_C) return false;
  if (native::Backend* backend = native::CurrentBackend()) backend->SetClipboardText(ReadOut());
  return true;
}

bool TLoupe::DoKeyDown(WORD key) {
  if (TakeKey(key)) return true;
  if (key != native::VK_F2 && key != native::VK_ESCAPE) return TForm::DoKeyDown(key);
  Close();
  return true;
}

// The keyboard goes back to the form the loupe looks at, where it was before.
void TLoupe::ClosedWhileActive() {
  if (target_.Visible() && target_.NativeWindow() != nullptr) target_.NativeWindow()->Activate();
}

void TLoupe::DoWheel(int notches) {
  Zoom(notches);
  TForm::DoWheel(notches);
}

// What the target tells: F2 always, the rest only while the loupe shows.
void TLoupe::FormContentsChanged() {
  Refresh();
}

void TLoupe::FormPointerMoved(POINT point) {
  if (Visible()) Follow(point);
}

void TLoupe::FormPointerLeft() {
  if (Visible()) Follow(std::nullopt);
}

bool TLoupe::FormKeyDown(WORD key) {
  if (key == native::VK_F2) {
    Toggle();
    return true;
  }
  if (Visible() && TakeKey(key)) return true;
  if (key != native::VK_ESCAPE || !Visible()) return false;
  Close();
  return true;
}

void TLoupe::FormWheelTurned(int notches) {
  if (Visible()) Zoom(notches);
}

void TLoupe::FormClosing() {
  if (Visible()) Close();
}

}  // namespace vcl
