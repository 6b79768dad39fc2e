// A second window that magnifies another form's client area around the pointer, as the screen
// shows it (panes and buttons alike, read through the native window's grab), with the raster
// core's StretchBlt: each pixel becomes a Factor() x Factor() cell, the pointer's pixel in the
// centre cell, framed; from kGridFrom on, each cell's left column and top row are a grid line.
// A status line under the picture names the pane under the pointer (or says it is outside the
// panes), the pixel's coordinates in it, its colour and the factor; where the program explains
// a pane's pixels (SetPixelExplainer), the lines under it say what it explains. Space freezes
// the read-out on the pixel it shows, and Space again lets it follow the pointer; when the
// pointer leaves the window the last read-out stays. Ctrl+C puts the read-out on the clipboard.
//
// It watches its form from the moment it is made (see vcl/form_observer.h): F2 on the form opens
// and closes it, Escape closes it, the wheel over either window changes the factor, and it
// closes with the form; the form's panes say in their tooltip how to open it. It takes no
// keyboard focus when it opens; F2 or Escape in it closes it. Closed, it stays hidden until
// opened again.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/form.h"
#include "vcl/image.h"
#include "vcl/label.h"

namespace vcl {

// What a program says of the pixel `pixel` of `pane` (the window's engine view: the copy that
// made it, the source pixel it came from, the platform's colour there): at most
// TLoupe::kExplainLines lines, none for a pixel it knows nothing of.
using TPixelExplainer =
    std::function<std::vector<std::string>(const TImage& pane, POINT pixel, COLORREF colour)>;

class TLoupe : public TForm, private TFormObserver {
 public:
  static constexpr int kExplainLines = 3;
  // Installs the explainer of every loupe made later (empty: none, the default).
  static void SetPixelExplainer(TPixelExplainer explainer);

  static constexpr std::array<int, 9> kFactors{2, 3, 4, 6, 8, 12, 16, 24, 32};
  static constexpr int kDefaultFactor = 8;
  static constexpr int kGridFrom = 8;
  static constexpr COLORREF kGridColor = RGB(128, 128, 128);
  // Where the picture reaches past the form's client area.
  static constexpr COLORREF kOutsideColor = RGB(64, 64, 64);

  // Usually owned by `target`; it must not outlive it.
  TLoupe(TComponent* owner, TCustomForm& target);
  ~TLoupe() override;

  int Factor() const noexcept { return kFactors[factorIndex_]; }
  // Steps through kFactors, to larger factors for positive steps; stops at either end.
  void Zoom(int steps);

  // The pointer is at `point` on the target's client area (client pixels), or left it.
  void Follow(std::optional<POINT> point);
  // Magnifies again what is under the last point.
  void Refresh();
  // Shows the loupe, beside the target the first time, leaving the keyboard where it is.
  void Open();
  // Opens a closed loupe, closes an open one.
  void Toggle();

  TImage* View() const noexcept { return view_; }
  TLabel* Status() const noexcept { return status_; }
  // The explainer's lines; empty when there was none as the loupe was made.
  const std::vector<TLabel*>& Explained() const noexcept { return explained_; }
  // Space: the read-out stays on its pixel until Freeze(false).
  void Freeze(bool frozen);
  bool Frozen() const noexcept { return frozen_; }
  // The status line and the explainer's lines, one a line.
  std::string ReadOut() const;
  // The view pixel where the centre cell, the pointer's pixel, starts.
  POINT CentreCell() const noexcept;

 protected:
  bool DoKeyDown(WORD key) override;
  void DoWheel(int notches) override;
  void ClosedWhileActive() override;

 private:
  void FormContentsChanged() override;
  void FormPointerMoved(POINT point) override;
  void FormPointerLeft() override;
  bool FormKeyDown(WORD key) override;
  void FormWheelTurned(int notches) override;
  void FormClosing() override;
  void AdvertiseOnPanes();
  std::optional<COLORREF> Magnify(POINT point);
  void DrawGrid(TCanvas& canvas);
  void DrawFrame(TCanvas& canvas, COLORREF under);
  std::string Describe(POINT point, std::optional<COLORREF> colour) const;
  void Explain(POINT point, std::optional<COLORREF> colour);
  bool TakeKey(WORD key);

  TCustomForm& target_;
  TImage* view_ = nullptr;
  TLabel* status_ = nullptr;
  std::vector<TLabel*> explained_;
  TPixelExplainer explainer_;
  bool frozen_ = false;
  std::size_t factorIndex_ = 4;
  std::optional<POINT> point_;
  bool placed_ = false;
};

}  // namespace vcl
