// stretchblt-check --engine and --engines as a person runs them: the exit status (an engine
// fails the run when named and unavailable, not under "all"), the JSON rows, the pictures of
// --save, and the libraries the checker itself links (none of the engines').
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checker/fixtures.h"
#include "gdi/bmp.h"

namespace {

namespace fs = std::filesystem;

using checker_test::Ran;

// The checker with `arguments` after the shell words `before` (variables, say).
Ran check(const std::string& arguments, const std::string& before = "") {
  return checker_test::RunShell(before + " '" STRETCHBLT_CHECK "' " + arguments,
                                checker_test::ScratchFolder());
}

// The same in `dir`, a scratch folder the test has filled already.
Ran checkIn(const fs::path& dir, const std::string& arguments, const std::string& before = "") {
  return checker_test::RunShell(before + " '" STRETCHBLT_CHECK "' " + arguments, dir);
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
        Status{"RecipesPass", "--engine pixman", "", 0,
               "Button3Click -> Image4, mirrored left to right: mended"},
        Status{"NamedUnavailableFails", "--engine gdi --engine vulkan", kNoEngines, 1,
               "vulkan: unavailable: not installed: no /nonexistent/vulkan.so"},
        Status{"UnavailableUnderAllPasses", "--engine all", kNoEngines, 0,
               "sdl: unavailable: not installed"},
        Status{"ListsEveryEngine", "--engines", kNoEngines, 0, "sdl     unavailable"},
        Status{"UnknownEngine", "--engine directx", "", 2, "--engine directx: expected one of"},
        Status{"UnknownEngineOfADevice", "--engine directx@x", "", 2,
               "--engine directx@x: expected one of"},
        Status{"DeviceInOtherLetters", "--engine gl@Zink", "", 2,
               "--engine gl@Zink: a device's name is lower-case letters, digits and dashes"},
        Status{"NoDeviceAfterTheAt", "--engine gl@", "", 2, "--engine gl@: a device's name is"},
        Status{"TimeNeedsAnEngine", "--time", "", 2, "--time needs --engine NAME"},
        Status{"ProbeNeedsAnEngine", "--probe", "", 2, "--probe needs --engine NAME"},
        // The probe's codes name coordinates up to 4094 on each axis.
        Status{"ProbePastItsCodes", "--engine gdi --probe --pane 4096x4", "", 2,
               "--probe: the coordinate probe names pixels of panes up to 4095 x 4095, not "
               "4096 x 4"},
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
  EXPECT_EQ(rows[3]["shift"], "1 px too far left");
  EXPECT_EQ(rows[3]["strip"], "white");  // the stored picture's white margin left as it was
  EXPECT_EQ(rows[3]["compared"], 273 * 57);
  EXPECT_GT(rows[3]["wrong"], 0);
  EXPECT_EQ(rows[4]["idiom"], "recipe");
  EXPECT_EQ(rows[4]["class"], "right");
  EXPECT_NE(rows[4]["call"].get<std::string>().find("pixman_int_to_fixed(274)"), std::string::npos);
  EXPECT_GT(rows[4]["time_ratio"].get<double>(), 0);
  EXPECT_EQ(gdi["rows"][0]["time_ratio"], 1.0);
  // Both take the copy apart: every step has its time.
  for (const auto& row : {rows[4], gdi["rows"][0]}) {
    for (const char* key : {"upload_seconds", "copy_seconds", "read_back_seconds"}) {
      EXPECT_GE(row[key].get<double>(), 0) << key;
    }
    EXPECT_EQ(row["copy_alone"], true);
  }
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

// A module whose every text is Latin-1 bytes, controls, escape sequences and markup (the fake
// module under pixman's name): each output writes them escaped, as file names are, and valid.
// A folder of engines where the fake module stands in for pixman, beside the real host.
fs::path fakePixman(const fs::path& out) {
  const fs::path engines = out / "engines";
  fs::create_directories(engines);
  fs::create_symlink(STRETCHBLT_FAKE_ENGINE_MODULE, engines / "pixman.so");
  fs::create_symlink(STRETCHBLT_ENGINE_HOST, engines / "stretchblt-engine-host");
  return engines;
}

struct Output {
  const char* output;
  std::string arguments;
  fs::path file;  // empty: standard output
};

std::vector<Output> everyOutput(const fs::path& out) {
  return {{"text", "", ""},
          {"json", "--json", ""},
          {"junit", "--junit '" + (out / "j.xml").string() + "'", out / "j.xml"},
          {"html", "--report '" + (out / "page").string() + "'", out / "page" / "index.html"}};
}

// The fake module (as pixman) with `fake`'s environment, through one output: what it wrote.
std::string runFakePixman(const fs::path& out, const std::string& fake, const Output& o,
                          int expectedStatus) {
  const Ran ran =
      checker_test::RunShell("STRETCHBLT_ENGINE_DIR='" + (out / "engines").string() + "' " + fake +
                                 " '" STRETCHBLT_CHECK "' --engine pixman " + o.arguments,
                             out);
  EXPECT_EQ(ran.status, expectedStatus) << ran.out << ran.err;
  return o.file.empty() ? ran.out : checker_test::Contents(o.file);
}

// A named engine whose child fails, in its first round or a later one, fails the run, and
// every output says why.
TEST(EngineFailure, ReachesEveryOutput) {
  const fs::path out = checker_test::ScratchFolder();
  fakePixman(out);
  for (const char* after : {"0", "4"}) {
    for (const Output& o : everyOutput(out)) {
      SCOPED_TRACE(std::string("after ") + after + ", " + o.output);
      const std::string text = runFakePixman(
          out, std::string("STRETCHBLT_FAKE_ENGINE=crash STRETCHBLT_FAKE_AFTER=") + after, o, 1);
      EXPECT_NE(text.find("died of signal 6"), std::string::npos) << text;
      if (std::string(o.output) == "json") {
        EXPECT_EQ(nlohmann::json::parse(text)["verdict"], "failed");
      }
    }
  }
}

// Every call of a run goes to one child per engine, more calls than one request holds too (the
// fake module's call names its process).
TEST(EngineCalls, AllGoThroughOneChild) {
  const fs::path out = checker_test::ScratchFolder();
  fakePixman(out);
  std::string calls;
  for (int i = 0; i < 1500; ++i) calls += "c" + std::to_string(i) + ": 1,1,4,4,0,0,4,4\n";
  checker_test::WriteFile(out / "calls.txt", std::vector<std::uint8_t>(calls.begin(), calls.end()));
  const Ran ran = checker_test::RunShell("STRETCHBLT_ENGINE_DIR='" + (out / "engines").string() +
                                             "' '" STRETCHBLT_CHECK
                                             "' --engine pixman --json "
                                             "--pane 6x6 --calls '" +
                                             (out / "calls.txt").string() + "'",
                                         out);
  const auto engines = nlohmann::json::parse(ran.out)["engines"];
  ASSERT_EQ(engines.size(), 2u) << ran.err;
  std::set<std::string> processes;
  for (const auto& row : engines[1]["rows"]) processes.insert(row["call"].get<std::string>());
  EXPECT_EQ(engines[1]["rows"].size(), 1500u);
  EXPECT_EQ(processes.size(), 1u);
}

TEST(EngineTexts, ReachEveryOutputEscaped) {
  const fs::path out = checker_test::ScratchFolder();
  fakePixman(out);
  // What the fake module says, as OneLine writes it.
  const std::string escaped =
      R"(caf\xE9\x0D\x0A\x1B[31mred\x1B]0;title\x07 \xE2\x80\xAE<b>&amp;</b> a\\x41)";
  const std::string markup =
      R"(caf\xE9\x0D\x0A\x1B[31mred\x1B]0;title\x07 \xE2\x80\xAE&lt;b&gt;&amp;amp;&lt;/b&gt; a\\x41)";
  const std::string inJson = nlohmann::json(escaped).dump();
  const std::string inJsonText = inJson.substr(1, inJson.size() - 2);
  for (const char* behaviour : {"hostile", "hostile-unavailable"}) {
    for (const Output& o : everyOutput(out)) {
      SCOPED_TRACE(std::string(behaviour) + ", " + o.output);
      // Refused or unavailable, and named: status 1.
      const std::string text =
          runFakePixman(out, std::string("STRETCHBLT_FAKE_ENGINE=") + behaviour, o, 1);
      const std::string output = o.output;
      const std::string says = output == "text" ? escaped : output == "json" ? inJsonText : markup;
      EXPECT_NE(text.find(says), std::string::npos) << text;
      for (const char* raw : {"\x1B", "\r", "\xE9", "\xE2\x80\xAE"}) {
        EXPECT_EQ(text.find(raw), std::string::npos) << "raw " << raw << " in\n" << text;
      }
      if (says == markup) {
        EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
      }
      if (std::string(o.output) == "json") {
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
      }
    }
  }
}

// A split recipe is run strip by strip, each strip's own columns and rows held against the
// platform's: SDL's 8 -> 13 tie takes four strips an axis, each right when run; the same strips
// through a module whose copies are white (the fake one as sdl) are not, and the recipe is
// none, naming the strip.
TEST(SplitRecipe, StandsOnlyWhenEveryStripIsRightWhenRun) {
  const std::string call = "--call 0,0,13,13,18,12,8,8 --pane 13x13 --engine sdl --json";
  const auto recipeOf = [](const Ran& ran) {
    const auto json = nlohmann::json::parse(ran.out);
    return json["engines"][1]["rows"][0].value("recipe", nlohmann::json());
  };
  const Ran real = check(call);
  const auto sdl = nlohmann::json::parse(real.out)["engines"][1];
  if (!sdl["available"].get<bool>()) GTEST_SKIP() << "no sdl here: " << sdl["reason"];
  const auto split = recipeOf(real);
  EXPECT_EQ(split["solved"], "split") << split;
  EXPECT_NE(split["reason"].get<std::string>().find("4 strips, each exact: 0-5, 6-9, 10-11, 12-12"),
            std::string::npos)
      << split;
  EXPECT_NE(split["reason"].get<std::string>().find("every strip verified by running"),
            std::string::npos)
      << split;
  const fs::path out = checker_test::ScratchFolder();
  fs::create_directories(out / "engines");
  fs::create_symlink(STRETCHBLT_FAKE_ENGINE_MODULE, out / "engines" / "sdl.so");
  fs::create_symlink(STRETCHBLT_ENGINE_HOST, out / "engines" / "stretchblt-engine-host");
  const auto white =
      recipeOf(checkIn(out, call, "STRETCHBLT_ENGINE_DIR='" + (out / "engines").string() + "'"));
  EXPECT_EQ(white["solved"], "none") << white;
  EXPECT_NE(white["reason"].get<std::string>().find(
                "the strip of columns 0-5 was not right when run: column 0 took nothing where the "
                "platform takes 18"),
            std::string::npos)
      << white;
}

// The shader idiom computes the platform's mapping itself, so a wrong row of it is the driver's
// fault, and says so: the fake module as gl, whose copies are white.
TEST(ShaderRecipe, AWrongRowIsADriverFault) {
  const fs::path out = checker_test::ScratchFolder();
  fs::create_directories(out / "engines");
  fs::create_symlink(STRETCHBLT_FAKE_ENGINE_MODULE, out / "engines" / "gl.so");
  fs::create_symlink(STRETCHBLT_ENGINE_HOST, out / "engines" / "stretchblt-engine-host");
  const Ran ran = checkIn(out, "--call 0,0,13,13,18,12,8,8 --pane 13x13 --engine gl --json",
                          "STRETCHBLT_ENGINE_DIR='" + (out / "engines").string() + "'");
  EXPECT_EQ(ran.status, 1) << ran.err;
  const auto rows = nlohmann::json::parse(ran.out)["engines"][1]["rows"];
  const auto shader = std::find_if(rows.begin(), rows.end(), [](const nlohmann::json& row) {
    return row["call"].get<std::string>().find("// platform_map.frag") != std::string::npos;
  });
  ASSERT_NE(shader, rows.end()) << rows;
  EXPECT_EQ((*shader)["idiom"], "recipe");
  EXPECT_EQ((*shader)["class"], "wrong");
  EXPECT_EQ((*shader)["why"].get<std::string>().rfind("driver fault: ", 0), 0u) << *shader;
  EXPECT_EQ((*shader)["recipe"]["solved"], "none");
  EXPECT_NE((*shader)["recipe"]["reason"].get<std::string>().find("driver fault: "),
            std::string::npos);
}

// Every exit status the manual lists, and what each output says of it: the text's last line
// (after the page's), the JSON's verdict and status, JUnit's run verdict and exit status, and
// the line the page opens with, all from the one verdict; a failing run's last lines name the
// engine and the copy; with --probe, each row's diagnosis line the same in all four.
struct Verdicts {
  const char* name;
  std::string arguments;
  std::string before;  // shell words before the checker: its environment
  int status;
  std::string verdict;  // as the JSON writes it; empty when nothing is written
  std::string names;    // a line of the text that names what failed
};

std::string lastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

// The values of every JUnit property called `name`.
std::vector<std::string> properties(const std::string& xml, const std::string& name) {
  std::vector<std::string> values;
  const std::string key = "<property name=\"" + name + "\" value=\"";
  for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    values.push_back(xml.substr(from, xml.find('"', from) - from));
  }
  return values;
}

// Markup's references read back, and runs of white space as one space (the text wraps).
std::string plain(std::string text) {
  for (const auto& [from, to] :
       {std::pair{"&gt;", ">"}, {"&lt;", "<"}, {"&#39;", "'"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, std::string_view(from).size(), to);
  }
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Every row's probe line as the JSON has it, the same in the text (under a row not right),
// JUnit and the page (under every row).
void expectProbeLines(const nlohmann::json& report, const std::string& text, const std::string& xml,
                      const std::string& page) {
  const nlohmann::json none = nlohmann::json::array();
  for (const auto& engine :
       report.is_object() && report.contains("engines") ? report["engines"] : none) {
    for (const auto& row : engine["rows"]) {
      if (!row.contains("diagnosis")) continue;
      const std::string line = "probe: " + plain(row["diagnosis"]["line"]);
      if (row["diagnosis"]["kind"] != "right") {
        EXPECT_NE(plain(text).find(line), std::string::npos) << line;
      }
      EXPECT_NE(plain(xml).find(line), std::string::npos) << line;
      EXPECT_NE(plain(page).find(line), std::string::npos) << line;
    }
  }
}

TEST(Verdict, EveryOutputAgreesWithTheExitStatus) {
  const fs::path out = checker_test::ScratchFolder();
  fakePixman(out);
  const fs::path bad = out / "bad";
  fs::create_directories(bad);
  checker_test::WriteFile(bad / "x.bmp", std::vector<std::uint8_t>{'P', '6'});
  const std::string fake = "STRETCHBLT_ENGINE_DIR='" + (out / "engines").string() + "'";
  const Verdicts cases[] = {
      {"Right", "", "", 0, "right", ""},
      {"Mended", "--engine pixman", "", 0, "mended", ""},
      {"Probed", "--engine pixman --probe", "", 0, "mended", "probe: shifted -1,0"},
      {"NamedEngineUnavailable", "--engine sdl", kNoEngines, 1, "failed",
       "FAILED sdl: unavailable, and named on its own: not installed"},
      {"EngineChildCrashes", "--engine pixman", fake + " STRETCHBLT_FAKE_ENGINE=crash", 1, "failed",
       "FAILED pixman: Button1Click -> Image2, straight: failed"},
      {"AFolderOfUnusablePictures", "'" + bad.string() + "'", "", 2, "unusable",
       "FAILED " + (bad / "x.bmp").string() + ": "},
      {"BadCommandLine", "--pane 0x0", "", 2, "", ""},
  };
  for (const Verdicts& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path junit = out / (std::string(c.name) + ".xml");
    const fs::path page = out / (std::string(c.name) + "-page");
    const Ran text = checkIn(
        out, c.arguments + " --junit '" + junit.string() + "' --report '" + page.string() + "'",
        c.before);
    const Ran json = checkIn(out, c.arguments + " --json", c.before);
    EXPECT_EQ(text.status, c.status) << text.out << text.err;
    EXPECT_EQ(json.status, c.status) << json.err;
    if (c.verdict.empty()) {  // refused before the run: nothing written
      EXPECT_EQ(text.out, "");
      EXPECT_EQ(json.out, "");
      EXPECT_FALSE(fs::exists(junit));
      EXPECT_FALSE(fs::exists(page));
      continue;
    }
    const std::string shout = c.status == 0 ? c.verdict : c.status == 1 ? "FAILED" : "UNUSABLE";
    EXPECT_EQ(lastLine(text.out),
              "verdict: " + shout + " (exit status " + std::to_string(c.status) + ")");
    EXPECT_NE(text.out.find(c.names), std::string::npos) << text.out;
    const auto report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["verdict"], c.verdict);
    EXPECT_EQ(report["status"], c.status);
    const std::string xml = checker_test::Contents(junit);
    const std::vector<std::string> verdicts = properties(xml, "run verdict");
    const std::vector<std::string> statuses = properties(xml, "exit status");
    ASSERT_FALSE(verdicts.empty()) << xml;
    for (const std::string& v : verdicts) EXPECT_EQ(v, c.verdict);
    for (const std::string& s : statuses) EXPECT_EQ(s, std::to_string(c.status));
    const std::string opens = "Verdict: <strong>" + c.verdict + "</strong> \u00b7 exit status " +
                              std::to_string(c.status);
    const std::string html = checker_test::Contents(page / "index.html");
    EXPECT_NE(html.find(opens), std::string::npos) << opens;
    expectProbeLines(report, text.out, xml, html);
  }
}

// The issue's photograph: a picture that fills the pane, every column unlike the next. The
// mirrors are pixman's one-pixel shifts, said in words, with what it put in the strip.
TEST(EngineJson, ShiftsOnAPhotographInWords) {
  const fs::path out = checker_test::ScratchFolder();
  gdi::Dib photo(300, 200, 24, false);
  std::uint32_t noise = 99;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = photo.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(noise >> 24);
      p[1] = static_cast<std::uint8_t>(y + (noise >> 20 & 15));
      p[2] = static_cast<std::uint8_t>(x * 255 / 300 + (noise >> 16 & 15));
    }
  }
  checker_test::WriteFile(out / "photo.bmp", gdi::WriteBmp(photo));
  const Ran ran = checkIn(out, "--engine pixman --json '" + (out / "photo.bmp").string() + "'");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const auto json = nlohmann::json::parse(ran.out);
  EXPECT_EQ(json["verdict"], "mended");
  const auto& pixman = json["engines"][0];
  EXPECT_EQ(pixman["verdict"], "mended");
  const struct {
    const char* handler;
    int dx, dy;
    const char* shift;
  } mirrors[] = {{"Button2Click", 0, -1, "1 px too high"},
                 {"Button3Click", -1, 0, "1 px too far left"},
                 {"Button4Click", -1, -1, "1 px too high, 1 px too far left"}};
  for (const auto& m : mirrors) {
    SCOPED_TRACE(m.handler);
    const auto row = std::find_if(pixman["rows"].begin(), pixman["rows"].end(), [&](auto& r) {
      return r["handler"] == m.handler && r["idiom"] == "natural";
    });
    ASSERT_NE(row, pixman["rows"].end());
    EXPECT_EQ((*row)["class"], "shifted");
    EXPECT_EQ((*row)["dx"], m.dx);
    EXPECT_EQ((*row)["dy"], m.dy);
    EXPECT_EQ((*row)["shift"], m.shift);
    EXPECT_NE((*row)["strip"], "white");  // the picture goes on past the rectangle
  }
  for (const auto& copy : pixman["copies"]) {
    EXPECT_EQ(copy["verdict"], copy["handler"] == "Button1Click" ? "right" : "mended");
  }
}

// --engine all on the terminal: every line within 100 columns but those that quote what an
// engine said (a reason, a message: one line each, to be searched for), the calls wrapped,
// ending with the matrix of engines and copies.
TEST(Terminal, EngineAllFitsAHundredColumnsAndEndsWithTheMatrix) {
  for (const char* extra : {"", " --time --verbose"}) {
    SCOPED_TRACE(extra);
    const Ran ran = check(std::string("--engine all --stretch 500x100") + extra);
    std::istringstream lines(ran.out);
    std::string line;
    while (std::getline(lines, line)) {
      const bool quotes = line.find("unavailable: ") != std::string::npos ||
                          line.find("stopped: ") != std::string::npos ||
                          line.find("refused: ") != std::string::npos ||
                          line.find("failed: ") != std::string::npos;
      if (!quotes) {
        EXPECT_LE(line.size(), 100u) << line;
      }
    }
    // The matrix: a heading of the copies, and a row of each engine with its classes.
    const std::regex heading(
        "\nmatrix: [^\n]*\n +Image2 straight +Image3 top-bottom +Image4 left-right +Image5 both "
        "+verdict\n");
    EXPECT_TRUE(std::regex_search(ran.out, heading)) << ran.out;
    EXPECT_TRUE(std::regex_search(
        ran.out, std::regex("\npixman +right +shifted 0,-1 (mended|\\+) +shifted -1,0 ")));
    EXPECT_TRUE(
        std::regex_search(ran.out, std::regex("\n +Stretch1 straight +Stretch2 top-bottom")));
  }
}

// With calls, the matrix counts each engine's calls by verdict: a column a call would not fit.
TEST(Terminal, CallsMatrixCountsEachEnginesCalls) {
  const Ran ran = check(
      "--engine pixman --pane 20x20 --call 0,0,20,20,0,0,10,10 --call "
      "0,0,20,20,0,10,10,-10");
  EXPECT_TRUE(std::regex_search(
      ran.out, std::regex("\nmatrix: [^\n]*\n[^\n]*\n +right +mended +failed +verdict\n"
                          "window +4 +0 +0 +right\ngdi +2 +0 +0 +right\n")))
      << ran.out;
  EXPECT_EQ(ran.out.find("no row"), std::string::npos) << ran.out;
}

// An engine of devices: the fake module as gl, naming the devices "one" and "absent" (which
// does not open; its copies are white, so wrong). `--engine gl` runs each, and fails for none
// that cannot run while another can; gl@NAME runs one, and fails when that one cannot run; a
// device that is not there is a bad command line naming those that are.
TEST(EngineDevices, EachDeviceAnInstance) {
  const fs::path out = checker_test::ScratchFolder();
  const fs::path engines = out / "engines";
  fs::create_directories(engines);
  fs::create_symlink(STRETCHBLT_FAKE_ENGINE_MODULE, engines / "gl.so");
  fs::create_symlink(STRETCHBLT_ENGINE_HOST, engines / "stretchblt-engine-host");
  const std::string run = "STRETCHBLT_ENGINE_DIR='" + engines.string() +
                          "' STRETCHBLT_FAKE_DEVICES='one absent' '" STRETCHBLT_CHECK "' ";
  const struct {
    std::string arguments;
    std::vector<std::string> instances;  // the engines of --json, in order
    std::string verdict;  // the one instance the text's last lines name failed; with status 2
                          // its one error
  } cases[] = {
      {"--engine gl", {"gl@one", "gl@absent"}, "gl@one"},
      {"--engine gl@one --engine gl", {"gl@one", "gl@absent"}, "gl@one"},
      {"--engine gl@one", {"gl@one"}, "gl@one"},
      {"--engine gl@absent", {"gl@absent"}, "gl@absent"},
      {"--engine all",
       {"gdi", "pixman", "cairo", "qt", "xrender", "gl@one", "gl@absent", "vulkan", "sdl"},
       "gl@one"},
      {"--engine gl@two",
       {},
       "stretchblt-check: --engine gl@two: no such device here; gl runs here as gl@one, "
       "gl@absent (see stretchblt-check --help)"},
      {"--engine pixman@one",
       {},
       "stretchblt-check: --engine pixman@one: no such device here; pixman runs here as pixman "
       "(see stretchblt-check --help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Ran text = checker_test::RunShell(run + c.arguments, out);
    if (c.instances.empty()) {
      EXPECT_EQ(text.status, 2);
      EXPECT_EQ(text.err, c.verdict + "\n");
      EXPECT_EQ(text.out, "");
      continue;
    }
    EXPECT_EQ(text.status, 1) << text.err;
    EXPECT_TRUE(text.out.ends_with("\nverdict: FAILED (exit status 1)\n")) << text.out;
    for (const char* instance : {"gl@one", "gl@absent"}) {
      const bool failed =
          text.out.find(std::string("\nFAILED ") + instance + ": ") != std::string::npos;
      EXPECT_EQ(failed, c.verdict == instance) << instance << " in\n" << text.out;
    }
    const nlohmann::json json =
        nlohmann::json::parse(checker_test::RunShell(run + "--json " + c.arguments, out).out);
    std::vector<std::string> instances;
    for (const auto& engine : json["engines"]) instances.push_back(engine["name"]);
    EXPECT_EQ(instances, c.instances);
  }
  const Ran listed = checker_test::RunShell(run + "--engines", out);
  EXPECT_NE(listed.out.find("\ngl@one    available    fake 1 on one; source none\ngl@absent "
                            "unavailable  fake 1 on absent; source none; the fake device absent "
                            "is not here\n"),
            std::string::npos)
      << listed.out;
}

// The instances of --engines here: name, whether available, version.
std::vector<nlohmann::json> listedHere() {
  const Ran ran = check("--engines --json");
  EXPECT_EQ(ran.status, 0) << ran.err;
  const nlohmann::json json = nlohmann::json::parse(ran.out);
  return {json["engines"].begin(), json["engines"].end()};
}

bool listedAvailable(const std::vector<nlohmann::json>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const nlohmann::json& e) {
    return e["name"] == name && e["available"] == true;
  });
}

// Mesa's drivers, where they are here: llvmpipe as an EGL device, softpipe (and zink, opened
// or with its driver's reason) by override, lavapipe as a Vulkan device.
TEST(EngineDevices, MesaOffersEachDriver) {
  const std::vector<nlohmann::json> list = listedHere();
  const auto mesa = std::find_if(list.begin(), list.end(), [](const nlohmann::json& e) {
    return e["name"].get<std::string>().starts_with("gl@") &&
           e["version"].get<std::string>().find("Mesa") != std::string::npos;
  });
  if (mesa == list.end()) GTEST_SKIP() << "no Mesa GL driver here";
  EXPECT_TRUE(listedAvailable(list, "gl@llvmpipe"));
  EXPECT_TRUE(listedAvailable(list, "gl@softpipe"));
  const auto zink = std::find_if(list.begin(), list.end(),
                                 [](const nlohmann::json& e) { return e["name"] == "gl@zink"; });
  ASSERT_NE(zink, list.end());
  EXPECT_TRUE((*zink)["available"] == true || !(*zink)["reason"].get<std::string>().empty());
  for (const nlohmann::json& e : list) {
    const std::string name = e["name"];
    if (name.starts_with("vulkan") && e["available"] == true) {
      EXPECT_TRUE(name.starts_with("vulkan@")) << name;
    }
  }
}

TEST(EngineDevices, SoftpipeIsRightOnTheFourCopies) {
  if (!listedAvailable(listedHere(), "gl@softpipe")) GTEST_SKIP() << "no softpipe here";
  const Ran ran = check("--engine gl@softpipe --json");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const nlohmann::json json = nlohmann::json::parse(ran.out);
  ASSERT_EQ(json["engines"].size(), 1u);
  EXPECT_EQ(json["engines"][0]["name"], "gl@softpipe");
  EXPECT_NE(json["engines"][0]["version"].get<std::string>().find("softpipe"), std::string::npos);
  EXPECT_TRUE(json["engines"][0]["unsolved"].empty());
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
