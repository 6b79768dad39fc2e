// stretchblt-check --engine and --engines as a person runs them: the exit status (an engine
// fails the run when named and unavailable, not under "all"), the JSON rows, the pictures of
// --save, and the libraries the checker itself links (none of the engines').
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "checker/fixtures.h"

namespace {

namespace fs = std::filesystem;

using checker_test::Ran;

// The checker with `arguments` after the shell words `before` (variables, say).
Ran check(const std::string& arguments, const std::string& before = "") {
  return checker_test::RunShell(before + " '" STRETCHBLT_CHECK "' " + arguments,
                                checker_test::ScratchFolder());
}

constexpr const char* kNoEngines = "STRETCHBLT_ENGINE_DIR=/nonexistent";

struct Status {
  const char* name;
  std::string arguments;
  std::string before;
  int status;
  std::string says;  // on standard output, or on standard error when the status is 2
};

void PrintTo(const Status& s, std::ostream* out) {
  *out << s.name;
}

class EngineStatus : public testing::TestWithParam<Status> {};

TEST_P(EngineStatus, AsDocumented) {
  const Status& s = GetParam();
  const Ran ran = check(s.arguments, s.before);
  EXPECT_EQ(ran.status, s.status) << ran.out << ran.err;
  const std::string& text = s.status == 2 ? ran.err : ran.out;
  EXPECT_NE(text.find(s.says), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineStatus,
    testing::Values(
        // pixman's natural mirrors are one pixel off, its recipes right: the run passes.
        Status{"RecipesPass", "--engine pixman", "", 0, "Button3Click  recipe  right"},
        Status{"NamedUnavailableFails", "--engine gdi --engine vulkan", kNoEngines, 1,
               "vulkan: unavailable: not installed: no /nonexistent/vulkan.so"},
        Status{"UnavailableUnderAllPasses", "--engine all", kNoEngines, 0,
               "sdl: unavailable: not installed"},
        Status{"ListsEveryEngine", "--engines", kNoEngines, 0, "sdl     unavailable"},
        Status{"UnknownEngine", "--engine directx", "", 2, "--engine directx: expected one of"},
        Status{"TimeNeedsAnEngine", "--time", "", 2, "--time needs --engine NAME"},
        Status{"EnginesTakesNoValue", "--engines=all", "", 2, "--engines takes no value"},
        // What an engine's copies hold counts against the run's memory budget.
        Status{"EnginesWithinTheBudget", "--engine pixman --pane 2048x2048 --max-memory 300M", "",
               2, "(the pixman engine's copies 160 MiB) beside the"}),
    [](const testing::TestParamInfo<Status>& info) { return std::string(info.param.name); });

TEST(EngineJson, RowsCarryClassShiftAndRecipe) {
  const Ran ran = check("--engine pixman --engine gdi --time --json");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const auto json = nlohmann::json::parse(ran.out);
  ASSERT_EQ(json["engines"].size(), 2u);
  const auto& gdi = json["engines"][0];
  EXPECT_EQ(gdi["name"], "gdi");
  const auto& pixman = json["engines"][1];
  EXPECT_EQ(pixman["name"], "pixman");
  EXPECT_EQ(pixman["available"], true);
  EXPECT_EQ(pixman["format"], "PIXMAN_r8g8b8");
  // Button3Click: natural one column to the left, then the recipe.
  const auto& rows = pixman["rows"];
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[3]["handler"], "Button3Click");
  EXPECT_EQ(rows[3]["idiom"], "natural");
  EXPECT_EQ(rows[3]["class"], "shifted");
  EXPECT_EQ(rows[3]["dx"], -1);
  EXPECT_EQ(rows[3]["dy"], 0);
  EXPECT_EQ(rows[3]["compared"], 273 * 57);
  EXPECT_GT(rows[3]["wrong"], 0);
  EXPECT_EQ(rows[4]["idiom"], "recipe");
  EXPECT_EQ(rows[4]["class"], "right");
  EXPECT_NE(rows[4]["call"].get<std::string>().find("pixman_int_to_fixed(274)"), std::string::npos);
  EXPECT_GT(rows[4]["time_ratio"].get<double>(), 0);
  EXPECT_EQ(gdi["rows"][0]["time_ratio"], 1.0);
}

// gdi is timed for the ratios without being asked for, and without becoming a row of its own.
TEST(EngineJson, TimesAreRatiosToGdiWhenGdiIsNotAsked) {
  const Ran ran = check("--engine pixman --time --json");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const auto json = nlohmann::json::parse(ran.out);
  ASSERT_EQ(json["engines"].size(), 1u);
  EXPECT_EQ(json["engines"][0]["name"], "pixman");
  for (const auto& row : json["engines"][0]["rows"]) {
    EXPECT_GT(row["time_ratio"].get<double>(), 0) << row["handler"];
  }
}

TEST(EngineSave, APictureForEveryRowAndADifferenceForEveryWrongOne) {
  const fs::path dir = checker_test::ScratchFolder() / "saved";
  const Ran ran = check("--engine pixman --save '" + dir.string() + "'");
  ASSERT_EQ(ran.status, 0) << ran.err;
  for (const char* name : {"pixman-Image2.png", "pixman-Image4.png", "pixman-Image4-diff.png",
                           "pixman-Image4-recipe.png"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "pixman-Image2-diff.png"));  // right: no difference picture
  EXPECT_FALSE(fs::exists(dir / "pixman-Image4-recipe-diff.png"));
}

// The engines are loaded by a child process at run time; the checker links none of their
// libraries (Qt it links for the window picture of --save).
TEST(EngineLinks, CheckerLinksNoEngineLibrary) {
  const std::string command = "readelf -d '" STRETCHBLT_CHECK "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string needed;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (std::string(line).find("(NEEDED)") != std::string::npos) needed += line;
  }
  ASSERT_EQ(::pclose(pipe), 0);
  ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
  for (const char* library : {"libpixman", "libcairo", "libX11", "libXrender", "libEGL", "libGLES",
                              "libvulkan", "libSDL2"}) {
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
  }
}

}  // namespace
