// stretchblt-check --call and --calls as a person runs them: input it cannot use is one line
// and status 2 with nothing written; a calls file reads as --call does, the built-in set
// included, and the calls run through gdi with their rows named.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checker/fixtures.h"

namespace {

namespace fs = std::filesystem;

using checker_test::Ran;

// The checker with `arguments` (each quoted for the shell) in `dir`.
Ran check(const fs::path& dir, const std::vector<std::string>& arguments) {
  std::string command = "exec '" STRETCHBLT_CHECK "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return checker_test::RunShell(command, dir);
}

void write(const fs::path& file, const std::string& text) {
  checker_test::WriteFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

struct Refused {
  const char* name;
  std::string file;                    // written as calls.txt unless empty
  std::vector<std::string> arguments;  // "@": calls.txt's path
  std::string message;                 // part of the line
};

void PrintTo(const Refused& c, std::ostream* out) {
  *out << c.name;
}

class RefusesCalls : public testing::TestWithParam<Refused> {};

TEST_P(RefusesCalls, WithOneLineAndStatus2) {
  const Refused& c = GetParam();
  const fs::path dir = checker_test::ScratchFolder();
  if (!c.file.empty()) write(dir / "calls.txt", c.file);
  std::vector<std::string> arguments{"--save", (dir / "saved").string(), "--json"};
  for (const std::string& argument : c.arguments) {
    arguments.push_back(argument == "@" ? (dir / "calls.txt").string() : argument);
  }
  const Ran ran = check(dir, arguments);
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
  EXPECT_TRUE(ran.err.starts_with("stretchblt-check: ")) << ran.err;
  EXPECT_EQ(std::ranges::count(ran.err, '\n'), 1) << ran.err;
  EXPECT_TRUE(ran.out.empty()) << ran.out;
  EXPECT_FALSE(fs::exists(dir / "saved"));
}

std::string lines(std::size_t count, const std::string& line) {
  std::string text;
  text.reserve(count * line.size());
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RefusesCalls, testing::Values(
    Refused{"TooFewNumbers", {}, {"--call", "1,2,3"}, "--call 1,2,3: column 6: expected 8 numbers XD,YD,WD,HD,XS,YS,WS,HS; found 3 (see"},
    Refused{"TooManyNumbers", {}, {"--call", "0,0,4,4,0,0,4,4,9"}, "column 16: more than 8 numbers"},
    Refused{"NotAnInteger", {}, {"--call", "0,0,x,4,0,0,4,4"}, "--call 0,0,x,4,0,0,4,4: column 5: number 3 of 8: expected a whole number, found x,4,0,0,4,4"},
    Refused{"NotWhole", {}, {"--call", "0,0,4.5,4,0,0,4,4"}, "column 6: expected 8 numbers XD,YD,WD,HD,XS,YS,WS,HS; found 3, then .5,4,0,0,4,4"},
    Refused{"PastInt32", {}, {"--call", "0,0,4,4,2147483648,0,4,4"}, "number 5 of 8: 2147483648 is past a 32-bit int"},
    Refused{"BelowInt32", {}, {"--call=0,0,4,4,0,-2147483649,4,4"}, "number 6 of 8: -2147483649 is past a 32-bit int"},
    Refused{"UnknownMode", {}, {"--call", "0,0,4,4,0,0,4,4@BILINEAR"}, "column 17: @BILINEAR: expected a stretch mode"},
    Refused{"ModeOutOfRange", {}, {"--call", "0,0,4,4,0,0,4,4@5"}, "@5: expected a stretch mode"},
    Refused{"ExtentsPastTheBudget", {}, {"--call", "0,0,100000,-100000,0,0,1,1"}, "--call 0,0,100000,-100000,0,0,1,1: the destination extents 100000 x -100000 make 38147 MiB at 4 bytes a pixel, past the memory budget of 1024 MiB (--max-memory)"},
    Refused{"SourceExtentsPastASmallBudget", {}, {"--call", "0,0,1,1,0,0,3000,3000", "--max-memory", "16M"}, "the source extents 3000 x 3000 make 35 MiB"},
    Refused{"ProbeOnAPanePastTheProbe", {}, {"--engine", "gdi", "--probe", "--call", "0,0,4,4,0,0,4,4", "--pane", "4096x8"}, "--probe: the coordinate probe names pixels of panes up to 4095 x 4095, not 4096 x 8"},
    Refused{"CallsGivenTwice", {}, {"--calls", "a", "--calls", "b"}, "--calls given twice"},
    Refused{"CallsWithoutAFile", {}, {"--calls="}, "--calls needs a file name, or platform"},
    Refused{"MissingFile", {}, {"--calls", "@"}, "calls.txt: cannot be opened: No such file or directory"},
    Refused{"FileNamesLineAndColumn", "# two calls\r\nfirst: 0,0,4,4,0,0,4,4\r\n\r\nsecond: 1,2,3,4\r\n", {"--calls", "@"}, "calls.txt: line 4, column 16: expected 8 numbers"},
    Refused{"NameOfOtherCharacters", "my call: 0,0,4,4,0,0,4,4\n", {"--calls", "@"}, "calls.txt: line 1, column 3: a name takes letters, digits and - _ . + ( ) only, found ' '"},
    Refused{"NameMissing", " : 0,0,4,4,0,0,4,4\n", {"--calls", "@"}, "line 1, column 2: a name is missing before ':'"},
    Refused{"NameGivenTwice", "a: 0,0,4,4,0,0,4,4\nb: 0,0,4,4,0,0,4,4\na: 1,1,4,4,0,0,4,4\n", {"--calls", "@"}, "calls.txt: line 3: the name a is given twice"},
    Refused{"NoCallInIt", "# nothing but a comment\n\n", {"--calls", "@"}, "calls.txt: no call in it"},
    Refused{"BinaryFile", std::string("\x7f" "ELF\x02\x01\x01\x00\x00", 9), {"--calls", "@"}, "calls.txt: line 1, column 5: byte 0x02: not a text file"},
    Refused{"LineOver4KiB", "a: 0,0,4,4,0,0,4,4 #" + std::string(4080, 'x') + "\n", {"--calls", "@"}, "calls.txt: line 1: longer than 4096 bytes"},
    Refused{"Over100000Lines", lines(100001, "#\n"), {"--calls", "@"}, "calls.txt: line 100001: more than 100000 lines"},
    Refused{"FileCallPastTheBudget", "\n\nhuge: 0,0,1,1,0,0,70000,70000\n", {"--calls", "@"}, "calls.txt:3: the source extents 70000 x 70000 make 18693 MiB"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });
// clang-format on

// The lines of a calls file that hold a call.
std::size_t callsIn(const fs::path& file) {
  std::ifstream in(file);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") != std::string::npos) ++count;
  }
  return count;
}

// The built-in set holds the platform's rules as the core implements them: through gdi, every
// call is right, and each row is named by its call.
TEST(Calls, PlatformSetIsRightThroughGdi) {
  const fs::path dir = checker_test::ScratchFolder();
  const Ran ran = check(dir, {"--calls", "platform", "--json"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const auto json = nlohmann::json::parse(ran.out);
  ASSERT_EQ(json["engines"].size(), 1u);
  const auto& gdi = json["engines"][0];
  EXPECT_EQ(gdi["name"], "gdi");
  const std::size_t calls = callsIn(fs::path(STRETCHBLT_CHECK).parent_path().parent_path() /
                                    "share/stretchblt-test/platform.calls");
  EXPECT_GT(calls, 60u);
  ASSERT_EQ(gdi["rows"].size(), calls);
  for (const auto& row : gdi["rows"]) {
    EXPECT_EQ(row["class"], "right") << row.dump();
    EXPECT_EQ(row["handler"], row["stretchblt"]["name"]) << row.dump();
  }
}

// --call's calls first, then the file's, each row named by its name or, without one, its text;
// CRLF, comments, blank lines and a mode after the call are read as documented.
TEST(Calls, AFileReadsAsTheCallsDo) {
  const fs::path dir = checker_test::ScratchFolder();
  write(dir / "calls.txt",
        "# a comment, then a blank line\r\n\r\n  shrunk : 0,0,10,5,0,0,40,20 @halftone # why\r\n"
        "-3, 2, 8, 6, 30, 16, -8, 6\r\n");
  const Ran ran = check(
      dir, {"--call", "1,1,5,5,20,14,5,5@3", "--calls", (dir / "calls.txt").string(), "--json"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const auto rows = nlohmann::json::parse(ran.out)["engines"][0]["rows"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["handler"], "1,1,5,5,20,14,5,5@COLORONCOLOR");
  EXPECT_EQ(rows[1]["handler"], "shrunk");
  EXPECT_EQ(rows[1]["stretchblt"]["mode"], "HALFTONE");
  EXPECT_EQ(rows[1]["stretchblt"]["source"]["width"], 40);
  EXPECT_EQ(rows[2]["handler"], "-3,2,8,6,30,16,-8,6");
  EXPECT_EQ(rows[2]["stretchblt"]["mode"], "BLACKONWHITE");  // the run's, without @MODE
  EXPECT_EQ(rows[2]["target"], "Call3");
  for (const auto& row : rows) EXPECT_EQ(row["class"], "right") << row.dump();
}

// A call at the edge of int's range: an engine refuses what its types cannot hold, and neither
// the recipe search nor the solver goes past the edge (under UBSan, an overflow would be
// reported).
TEST(Calls, AtTheEdgeOfIntRunsThrough) {
  const fs::path dir = checker_test::ScratchFolder();
  const Ran ran = check(dir, {"--call", "0,0,1,1,2147483647,2147483647,-1,-1", "--call",
                              "-2147483648,0,1,1,-2147483648,0,1,1", "--call",
                              "0,0,273,57,2147483647,0,251,57", "--engine", "pixman"});
  EXPECT_EQ(ran.status, 1) << ran.out;  // pixman cannot write these in 16.16
  EXPECT_EQ(ran.err, "");
  EXPECT_NE(ran.out.find("16.16 fixed point"), std::string::npos) << ran.out;
}

// Calls where the engines' natural idioms part ways with the platform, through the solver of a
// 16.16 engine (pixman), a double one (Qt) and a rectangle one (SDL): with --probe every row
// is diagnosed and every call has an exact recipe, verified by running it (a right row).
TEST(Calls, SolvedRecipesAtAnyDestination) {
  const fs::path dir = checker_test::ScratchFolder();
  write(dir / "calls.txt",
        "offset: 37,11,50,20,3,4,50,20\n"
        "mirror-dest-x: 109,5,-100,30,10,5,100,30\n"
        "clip-left-mirrored: -20,5,60,30,59,5,-60,30\n"
        "clip-bottom: 10,40,60,30,0,5,60,30\n"
        "source-out-left: 10,5,60,30,-20,5,60,30\n"
        "source-out-right-enlarged: 0,0,90,30,230,14,30,10\n"
        "source-beyond-top: 10,5,60,30,0,-50,60,30\n"
        "dest-beyond-right: 300,5,60,30,0,0,60,30\n"
        "dest-width-0: 10,5,0,30,0,0,60,30\n"
        "dest-width-1: 10,5,1,30,19,5,10,30@COLORONCOLOR\n"
        "one-pixel-dest-mirrored: 10,5,-1,1,22,20,1,1\n");
  const Ran ran = check(dir, {"--calls", (dir / "calls.txt").string(), "--engine", "pixman",
                              "--engine", "qt", "--engine", "sdl", "--probe", "--json"});
  ASSERT_TRUE(ran.status == 0 || ran.status == 1) << ran.err;
  const auto json = nlohmann::json::parse(ran.out);
  for (const auto& engine : json["engines"]) {
    if (!engine["available"].get<bool>()) continue;
    for (const auto& row : engine["rows"]) {
      const std::string what = engine["name"].get<std::string>() + " " + row.dump();
      EXPECT_TRUE(row.contains("diagnosis")) << what;
      ASSERT_TRUE(row.contains("recipe")) << what;
      EXPECT_EQ(row["recipe"]["solved"], "exact") << what;
    }
    EXPECT_TRUE(engine["unsolved"].empty()) << engine["name"] << engine["unsolved"].dump();
  }
}

// A run of calls closes with each engine's time a call and the run's wall time, in the text
// before the verdict and in the JSON's timing, one entry an engine in the engines' order; a
// run without calls has neither.
TEST(Calls, CloseWithTheirTimeAndTheWallTime) {
  const fs::path dir = checker_test::ScratchFolder();
  const std::vector<std::string> calls{"--calls", "platform", "--engine", "pixman"};
  std::vector<std::string> json = calls;
  json.push_back("--json");
  const Ran ran = check(dir, json);
  ASSERT_NE(ran.status, 2) << ran.err;
  const auto report = nlohmann::json::parse(ran.out);
  const auto& timing = report["timing"];
  EXPECT_GT(timing["wall_seconds"].get<double>(), 0);
  ASSERT_EQ(timing["engines"].size(), report["engines"].size());
  for (std::size_t i = 0; i < report["engines"].size(); ++i) {
    const auto& engine = timing["engines"][i];
    EXPECT_EQ(engine["name"], report["engines"][i]["name"]);
    // Every row's call was made, and the probe's and the recipes' calls are counted too.
    EXPECT_GE(engine["calls"].get<std::size_t>(), report["engines"][i]["rows"].size());
    EXPECT_GT(engine["median_call_ms"].get<double>(), 0) << engine.dump();
  }
  const Ran text = check(dir, calls);
  const std::size_t wall = text.out.find("\nwall time: ");
  ASSERT_NE(wall, std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n  gdi  ", text.out.find("calls' time: ")), std::string::npos);
  EXPECT_LT(wall, text.out.rfind("\nverdict: ")) << text.out;

  const Ran window = check(dir, {"--engine", "gdi", "--json"});
  EXPECT_FALSE(nlohmann::json::parse(window.out).contains("timing"));
  EXPECT_EQ(check(dir, {"--engine", "gdi"}).out.find("wall time"), std::string::npos);
}

}  // namespace
