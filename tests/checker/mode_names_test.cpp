// --mode takes a stretch mode's name or any unambiguous start of it, in any letter case; a start
// that several names share is refused with those names, and text that starts none with the four.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "check/cli/options.h"
#include "gdi/gdi.h"

namespace {

check::Options parse(std::string_view mode) {
  const std::array<std::string_view, 4> arguments{"--stretch", "9x9", "--mode", mode};
  return check::ParseOptions(arguments);
}

TEST(ModeNames, AStartThatNamesOneModeIsThatMode) {
  const struct {
    std::string_view text;
    int mode;
  } cases[] = {
      {"h", HALFTONE},
      {"HALF", HALFTONE},
      {"halftone", HALFTONE},
      {"b", BLACKONWHITE},
      {"w", WHITEONBLACK},
      {"ColorOn", COLORONCOLOR},
      {"c", COLORONCOLOR},
      {"stretch_a", BLACKONWHITE},
      {"STRETCH_O", WHITEONBLACK},
      {"stretch_d", COLORONCOLOR},
      {"Stretch_H", HALFTONE},
      {"STRETCH_HALFTONE", HALFTONE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.text).stretchMode, c.mode) << c.text;
  }
}

TEST(ModeNames, AnAmbiguousStartIsRefusedNamingTheCandidates) {
  const std::string all =
      "STRETCH_ANDSCANS, STRETCH_ORSCANS, STRETCH_DELETESCANS or STRETCH_HALFTONE";
  const struct {
    std::string_view text;
    std::string message;
  } cases[] = {
      {"s", "--mode s: ambiguous: " + all},
      {"stretch_", "--mode stretch_: ambiguous: " + all},
      {"", "--mode : expected BLACKONWHITE, WHITEONBLACK, COLORONCOLOR or HALFTONE"},
      {"x", "--mode x: expected BLACKONWHITE"},
      {"HALFTONES", "--mode HALFTONES: expected BLACKONWHITE"},
      {"stretch_x", "--mode stretch_x: expected BLACKONWHITE"},
  };
  for (const auto& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const check::UsageError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << c.text;
    }
  }
}

}  // namespace
