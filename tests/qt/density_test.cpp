// The one rule for the density the layout is read for: every source of scale, and values that
// make no sense.
#include "density.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vcl::qt::ResolveDensity;
using vcl::qt::ScaleSources;

// Each row starts from defaults, sets a few sources and states the density they must give. The
// screen's dpi, or QT_FONT_DPI in its place, is multiplied by every factor, then held within 48 to
// 480: in the row with all of them, 80 x 1.5 x 2 = 240.
TEST(Density, EverySourceOfScaleBecomesTheOneDensity) {
  struct Case {
    const char* what;
    ScaleSources sources;
    int dpi;
    std::string complaint;  // empty: none
  };
  // Builds each row from a fresh ScaleSources, so no setting leaks into the next. The name DP-1 is
  // what the by-name rows match: DP-1=1.25 gives 96 x 1.25 = 120, while a list with HDMI-1 alone
  // leaves 96.
  const auto with = [](auto change) {
    ScaleSources sources;
    sources.screenName = "DP-1";
    change(sources);
    return sources;
  };
  // Bad values end in two ways. A number that is zero or negative yields the lower bound, 48; text
  // that is no number is skipped, so 96 stays. 96 x 1e308 exceeds a double's range and becomes
  // infinity, which must still end at 480.
  const Case cases[] = {
      {"nothing set", with([](auto&) {}), 96, ""},
      {"Xft.dpi", with([](auto& s) { s.screenDpi = 144; }), 144, ""},
      {"QT_FONT_DPI in the screen's place",
       with([](auto& s) { s.screenDpi = 120, s.fontDpi = "192"; }), 192, ""},
      {"QT_SCALE_FACTOR", with([](auto& s) { s.scaleFactor = "2"; }), 192, ""},
      {"QT_SCREEN_SCALE_FACTORS by position",
       with([](auto& s) { s.screenFactors = "1.5;3", s.screenIndex = 0; }), 144, ""},
      {"QT_SCREEN_SCALE_FACTORS by name",
       with([](auto& s) { s.screenFactors = "HDMI-1=3;DP-1=1.25"; }), 120, ""},
      {"QT_SCREEN_SCALE_FACTORS for other screens only",
       with([](auto& s) { s.screenFactors = "HDMI-1=3"; }), 96, ""},
      {"a Wayland output of scale 2", with([](auto& s) { s.deviceScale = 2; }), 192, ""},
      {"all of them together",
       with([](auto& s) { s.fontDpi = "80", s.scaleFactor = "1.5", s.deviceScale = 2; }), 240, ""},
      {"zero", with([](auto& s) { s.scaleFactor = "0"; }), 48,
       "QT_SCALE_FACTOR=0 is not above 0; using 48 dpi"},
      {"negative", with([](auto& s) { s.fontDpi = "-96"; }), 48,
       "QT_FONT_DPI=-96 is not above 0; using 48 dpi"},
      {"not a number", with([](auto& s) { s.scaleFactor = "nan"; }), 96,
       "QT_SCALE_FACTOR=nan is not a number; it is left out"},
      {"a control character in the value", with([](auto& s) { s.scaleFactor = "2\n"; }), 96,
       "QT_SCALE_FACTOR=2\\x0A is not a number; it is left out"},
      {"huge", with([](auto& s) { s.scaleFactor = "1e308"; }), 480,
       "the density of inf dpi (the screen's 96 dpi x QT_SCALE_FACTOR=1e308) is outside 48 to "
       "480; using 480 dpi"},
      {"Xft.dpi absurd", with([](auto& s) { s.screenDpi = 100000; }), 480,
       "the density of 100000 dpi (the screen's 100000 dpi) is outside 48 to 480; using 480 dpi"},
      {"too small by the factors",
       with([](auto& s) { s.screenFactors = "0.25", s.deviceScale = 1; }), 48,
       "the density of 24 dpi (the screen's 96 dpi x QT_SCREEN_SCALE_FACTORS=0.25) is outside 48 "
       "to 480; using 48 dpi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vcl::qt::Density density = ResolveDensity(c.sources);
    EXPECT_EQ(density.dpi, c.dpi);
    // The whole list is compared, so a surplus complaint fails as well as a missing one. A row
    // without a complaint needs an empty list, not a list holding one empty string.
    const std::vector<std::string> expected =
        c.complaint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.complaint};
    EXPECT_EQ(density.complaints, expected);
  }
}

}  // namespace
