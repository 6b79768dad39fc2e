// The one density the layout is rescaled for. Every source of scale a desktop can set ends up
// here, so that a pane's bitmap always reaches the screen one pixel for one device pixel and
// only the layout grows: the screen's logical density (Xft.dpi on X11) or QT_FONT_DPI in its
// place, times QT_SCALE_FACTOR, times the primary screen's QT_SCREEN_SCALE_FACTORS entry, times
// the device pixels per Qt unit of the platform (a Wayland output's scale). Qt is kept from
// applying the variables itself (see TakeScaleVariables).
#pragma once

#include <string>
#include <vector>

namespace vcl::qt {

// Outside these bounds a density is a misconfiguration (Xft.dpi: 100000), and a layout scaled
// to it would take the machine's memory.
constexpr int kLowestDensity = 48;
constexpr int kHighestDensity = 480;

struct ScaleSources {
  double screenDpi = 96;      // the screen's logical density, as Qt reports it
  std::string fontDpi;        // the values of QT_FONT_DPI, QT_SCALE_FACTOR and
  std::string scaleFactor;    // QT_SCREEN_SCALE_FACTORS; empty when unset
  std::string screenFactors;  // "2", "1;2" (by screen order) or "DP-1=2;HDMI-1=1" (by name)
  std::string screenName;     // the primary screen, which that list is read for
  int screenIndex = 0;
  double deviceScale = 1;  // device pixels per Qt unit
};

struct Density {
  int dpi = 96;
  // One line for each value that made no sense, naming it and what was used instead.
  std::vector<std::string> complaints;
};

Density ResolveDensity(const ScaleSources& sources);

// Reads QT_FONT_DPI, QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS into `sources` and removes
// them from the environment: Qt must not scale on its own (it would turn every picture pixel
// into a block of them, or open a window of gigabytes). Call before Qt starts.
void TakeScaleVariables(ScaleSources& sources);

}  // namespace vcl::qt
