// --report's page: outside text escaped in it, the command line shown as words a shell reads
// back to the same bytes, and the page's files staged with --save's, in one folder or two.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Unit1.h"
#include "check/output/output_folders.h"
#include "check/output/signal_cleanup.h"
#include "check/report/html_page.h"
#include "check/report/html_report.h"
#include "check/report/map_plot.h"
#include "check/report/page_copies.h"
#include "check/report/page_picture_bytes.h"
#include "check/report/wrapped_text.h"
#include "checker/fixtures.h"
#include "gdi/bmp.h"
#include "support/stored_form.h"

namespace {

namespace fs = std::filesystem;

// The five markup characters become entities. C3 A9 is a valid UTF-8 pair and passes unchanged,
// while a lone E9 followed by a dot is not valid and comes out as the visible text \xE9.
TEST(HtmlEscaped, WritesMarkupAsTextAndKeepsTheRestReadable) {
  const struct {
    std::string_view text;
    std::string_view html;
  } cases[] = {
      {"plain.bmp", "plain.bmp"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
      {"caf\xC3\xA9.bmp", "caf\xC3\xA9.bmp"},
      {"p\xE9.bmp", "p\\xE9.bmp"},  // Latin-1: not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(check::HtmlEscaped(c.text), c.html) << c.text;
}

// What bash makes of `word`: its bytes, as printf prints them.
std::string bashReads(const std::string& word) {
  // The word goes into a script file because popen hands its command to sh, which need not know
  // the $'...' form. That way sh parses nothing but the script's path.
  const fs::path script = checker_test::ScratchFolder() / "word.sh";
  // With %s, printf prints its argument without reading backslashes in it and adds no newline, so
  // the output can be compared byte for byte.
  const std::string text = "printf %s " + word;
  checker_test::WriteFile(script, std::vector<std::uint8_t>(text.begin(), text.end()));
  std::FILE* pipe = ::popen(("bash '" + script.string() + "'").c_str(), "r");
  std::string out;
  std::array<char, 256> buffer{};
  // Reads until fread returns 0; appending by count keeps the bytes exact whatever they are.
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    out.append(buffer.data(), got);
  }
  ::pclose(pipe);
  return out;
}

// Checks both the exact spelling and the round trip through bash. A quote inside plain quoting
// closes it, adds an escaped quote and reopens it. In the $'...' form \x takes at most two hex
// digits, so \x0Ab reads back as a newline and then the letter b.
TEST(ShellWord, ReadsBackToTheSameBytes) {
  const struct {
    std::string_view argument;
    std::string_view word;
  } cases[] = {
      {"--engine", "--engine"},
      {"out/report", "out/report"},
      {"my picture.bmp", "'my picture.bmp'"},
      {"it's", "'it'\\''s'"},
      {"", "''"},
      {"a\nb", "$'a\\x0Ab'"},
      {"p\xE9 'q'\\.bmp", "$'p\\xE9 \\'q\\'\\\\.bmp'"},
  };
  for (const auto& c : cases) {
    const std::string word = check::ShellWord(c.argument);
    EXPECT_EQ(word, c.word) << c.argument;
    EXPECT_EQ(bashReads(word), c.argument) << word;
  }
}

TEST(HtmlPage, NamesAndReasonsFromOutsideAreText) {
  check::PageSection used;
  used.title = "<b>one</b>.bmp";
  check::PageRow row;
  row.engine = "pixman";
  row.handler = "Button3Click";
  row.target = "Image4";
  row.idiom = "recipe";
  row.result = {.key = "shifted", .words = "shifted", .detail = "1 px too far left"};
  row.call = "f(a < b && c)";
  used.rows.push_back(row);
  check::PageSection failed;
  failed.title = "two.bmp";
  failed.error = "two.bmp: not a BMP <script>alert(2)";
  const std::vector<check::PageSection> sections{used, failed};
  const std::string page = check::HtmlPage({{{"command line", "x '<y>'"}}, {}, {}}, sections);
  for (const char* raw : {"<b>one", "<script>alert", "a < b", "'<y>'"}) {
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  }
  for (const char* shown :
       {"&lt;b&gt;one&lt;/b&gt;.bmp", "not a BMP &lt;script&gt;alert(2)",
        "f(a &lt; b &amp;&amp; c)", "<th scope=\"col\">Image4<small>",
        "<th scope=\"row\">pixman</th>", "class=\"badge b-shifted\">shifted</span>",
        "1 px too far left", "data-idiom=\"recipe\""}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
}

check::PageRow pageRow(std::string engine, std::string target, std::string idiom, std::string key,
                       std::string verdict) {
  check::PageRow row;
  row.engine = std::move(engine);
  row.handler = target.empty() ? "all copies" : "Handler of " + target;
  row.target = std::move(target);
  row.idiom = std::move(idiom);
  row.result = {.key = key, .words = key, .detail = ""};
  row.verdict = std::move(verdict);
  return row;
}

// One copy per engine and pane, whatever rows it took, with its rows' verdict (the run's);
// an engine that cannot run is one copy of every pane.
check::PageSection verdictSection() {
  check::PageSection section;
  section.rows = {
      pageRow("window", "Image2", "", "right", "right"),
      pageRow("window", "Image3", "", "wrong", "failed"),
      pageRow("pixman", "Image3", "natural", "shifted", "mended"),
      pageRow("pixman", "Image3", "recipe", "right", "mended"),
      pageRow("qt", "Image4", "natural", "shifted", "right"),
      pageRow("qt", "Image4", "natural", "right", "right"),
      pageRow("sdl", "Image2", "natural", "wrong", "failed"),
      pageRow("sdl", "Image2", "recipe", "wrong", "failed"),
      pageRow("gl", "", "", "unavailable", "unavailable"),
  };
  return section;
}

TEST(PageCopies, OneVerdictPerEngineAndPane) {
  const check::PageCopies copies = check::CopiesOf(verdictSection());
  const struct {
    std::string_view engine;
    std::size_t column;
    std::vector<std::size_t> rows;
    std::size_t lead;
    std::string_view verdict;
  } want[] = {
      {"window", 0, {0}, 0, "right"},     {"window", 1, {1}, 1, "failed"},
      {"pixman", 1, {2, 3}, 2, "mended"}, {"qt", 2, {4, 5}, 5, "right"},
      {"sdl", 0, {6, 7}, 6, "failed"},    {"gl", check::kWholeEngine, {8}, 8, "unavailable"},
  };
  ASSERT_EQ(copies.copies.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const check::PageCopy& copy = copies.copies[i];
    EXPECT_EQ(copy.engine, want[i].engine) << i;
    EXPECT_EQ(copy.column, want[i].column) << copy.engine;
    EXPECT_EQ(copy.rows, want[i].rows) << copy.engine;
    EXPECT_EQ(copy.lead, want[i].lead) << copy.engine;
    EXPECT_EQ(copy.verdict, want[i].verdict) << copy.engine;
  }
  ASSERT_EQ(copies.columns.size(), 3u);
  EXPECT_EQ(copies.columns[2].target, "Image4");
  EXPECT_EQ(copies.engines, (std::vector<std::string>{"window", "pixman", "qt", "sdl", "gl"}));
}

// The lead line counts copies, not rows, so a natural row that a recipe mends is not wrong;
// a picture not used is said to be one.
TEST(PageTally, CountsCopiesByVerdictAndThePicturesNotUsed) {
  check::PageTally tally;
  tally.Add(verdictSection());
  check::PageSection unused;
  unused.error = "not a BMP";
  tally.Add(unused);
  EXPECT_EQ(tally.Text(),
            "2 pictures (1 of them not used); 6 copies: failed 2, mended 1, right 2, "
            "unavailable 1");
}

// An axis's plot: both maps, the mismatches in two marks (a cross where the engine takes
// another source pixel, a ring where it writes nothing), the extents on the axes; and a long
// axis where every column differs still a small plot.
TEST(MapPlot, BothMapsTheMismatchesAndTheExtents) {
  using check::kNoSource;
  const check::AxisRuns runs =
      check::RunsOf({kNoSource, 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 7, kNoSource},
                    {kNoSource, 0, 0, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7, 7});
  const std::string svg = check::MapPlotSvg(runs, "x", "pixman Stretch1");
  for (const char* part :
       {"class=\"platform\"", "class=\"engine\"", "class=\"crosses\"", "class=\"rings\"",
        "class=\"bars\"", ">1</text>", ">13</text>", ">0</text>", ">7</text>",
        ">destination x</text>", ">source x</text>",
        "<title>2 columns where the engine differs: 7 -&gt; 3 13 -&gt; none</title>",
        "aria-label=\"pixman Stretch1, columns: destination x 1-13 across, source x 0-7 up\""}) {
    EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg;
  }
  EXPECT_EQ(check::MapPlotSvg(check::RunsOf({kNoSource}, {kNoSource}), "y", "gdi"), "");
  EXPECT_EQ(check::MapPlotsFigure({}, "gdi"), "");

  constexpr int kLong = 4095;  // the probe's longest axis
  check::IndexMap platform(kLong), engine(kLong);
  for (int i = 0; i < kLong; ++i) {
    platform[i] = i;
    engine[i] = i ^ 1;
  }
  const check::ProbePlot plot =
      check::PlotOf({.columns = engine, .rows = engine}, {.columns = platform, .rows = platform});
  const std::string both = check::MapPlotsFigure(plot, "gl Image2");
  EXPECT_LT(both.size(), 2u * 10 * 1024) << both.size();
  EXPECT_NE(both.find("the columns drawn a step per 18 of them"), std::string::npos);
}

TEST(ShiftWords, SaysWhereTheEnginesPictureLies) {
  const struct {
    int dx, dy;
    std::string_view words;
  } cases[] = {
      {0, -1, "1 px too high"},
      {-1, 0, "1 px too far left"},
      {-1, -1, "1 px too high, 1 px too far left"},
      {2, 3, "3 px too low, 2 px too far right"},
  };
  for (const auto& c : cases) EXPECT_EQ(check::ShiftWords(c.dx, c.dy), c.words) << c.words;
}

// Rows of grey pixels, but for pixel `at`.
check::RgbRows greyRows(int width, int height, std::optional<check::PagePoint> at) {
  return {width, height, [at](int y, std::span<std::uint8_t> rgb) {
            std::fill(rgb.begin(), rgb.end(), std::uint8_t{128});
            if (at && at->y == y) rgb[static_cast<std::size_t>(at->x) * 3 + 2] = 0;
          }};
}

// Where the close-up looks first: the first pixel that differs, in reading order.
TEST(FirstDifference, FindsThePixelOrNone) {
  const check::RgbRows plain = greyRows(3, 2, std::nullopt);
  EXPECT_FALSE(check::FirstDifference(plain, greyRows(3, 2, std::nullopt)));
  EXPECT_FALSE(check::FirstDifference(plain, greyRows(2, 3, std::nullopt)));  // other sizes
  const auto at = check::FirstDifference(plain, greyRows(3, 2, check::PagePoint{2, 1}));
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, 2);
  EXPECT_EQ(at->y, 1);
  // The same bytes in another shape are another picture.
  EXPECT_NE(check::PictureFingerprint(plain),
            check::PictureFingerprint(greyRows(2, 3, std::nullopt)));
}

// A fingerprint under which every picture collides: only their pixels tell them apart.
std::uint64_t everyPictureCollides(const check::RgbRows&) {
  return 1;
}

check::EngineRow pageEngineRow(std::string target, std::vector<std::uint32_t> pixels) {
  check::EngineRow row;
  row.handler = "Handler of " + target;
  row.target = std::move(target);
  row.result.copyClass = check::CopyClass::Right;
  row.pixels = {.width = 2, .height = 1, .pixels = std::move(pixels)};
  return row;
}

// A picture written again in a section is the earlier file only when its pixels are the same:
// a right copy is its expectation's file, another picture of the same size and fingerprint is
// a file of its own.
TEST(HtmlReport, AFingerprintsMatchIsConfirmedOnThePixels) {
  const fs::path dir = checker_test::ScratchFolder() / "page";
  vcl::TComponent owner(nullptr);
  TForm1* form = test_support::MakeStoredForm(owner);
  check::EngineMatrix matrix;
  matrix.expected.push_back({.width = 2, .height = 1, .pixels = {0x102030, 0x405060}});
  check::EngineReport& engine = matrix.engines.emplace_back();
  engine.name = "fake";
  engine.available = true;
  engine.rows = {pageEngineRow("Image2", {0x102030, 0x405060}),
                 pageEngineRow("Image3", {0x102030, 0x405061})};
  {
    check::StagedFolder folder(dir);
    check::HtmlReport page(everyPictureCollides);
    page.Attach(folder);
    page.BeginPicture(*form, check::RunResult{}, "stored");
    page.AddEngines(matrix);
    page.EndPicture("stored", "");
    page.Finish({});
    folder.Commit();
    folder.Finish();
  }
  std::set<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".png") pictures.insert(entry.path().filename().string());
  }
  EXPECT_EQ(pictures,
            (std::set<std::string>{"p1-source.png", "p1-expected-1.png", "p1-fake-Image3.png"}));
}

// The folder "new" is never created, so the comparison must also work for paths that do not exist
// yet. real is a true folder, not a link, so going up from it leads back to dir.
TEST(SameFolder, SeesThroughSpellingsAndLinks) {
  const fs::path dir = checker_test::ScratchFolder();
  fs::create_directories(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  EXPECT_TRUE(check::SameFolder(dir / "real", dir / "real/"));
  EXPECT_TRUE(check::SameFolder(dir / "real", dir / "link"));
  EXPECT_TRUE(check::SameFolder(dir / "new", dir / "real" / ".." / "new"));
  EXPECT_FALSE(check::SameFolder(dir / "real", dir / "new"));
}

// --save and --report in two folders, both staged (and one committed) when a signal ends the
// run: neither folder keeps anything of it.
TEST(OutputFolders, ASignalLeavesBothFoldersAsTheyWere) {
  const fs::path dir = checker_test::ScratchFolder();
  check::Options options;
  options.saveDir = dir / "saved";
  options.reportDir = dir / "page";
  const std::vector<std::uint8_t> white(3, 255);
  const check::RgbRows rows{1, 1, [&white](int, std::span<std::uint8_t> rgb) {
                              std::copy(white.begin(), white.end(), rgb.begin());
                            }};
  const pid_t child = ::fork();
  if (child == 0) {
    check::HandleStopSignals();
    check::OutputFolders outputs(options);
    outputs.Open();
    outputs.save()->Add({"a.png", rows});
    check::HtmlReport page;
    page.Attach(*outputs.report());
    page.Finish({});
    outputs.save()->Commit();
    ::kill(::getpid(), SIGTERM);  // taken by the signal thread, which ends the process
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists(dir / "saved"));
  EXPECT_FALSE(fs::exists(dir / "page"));
}

// ---- The program with --report.

using checker_test::Ran;

Ran runChecker(const fs::path& dir, const std::vector<std::string>& arguments) {
  // exec puts the checker in the shell's place, so a signal that ends it is seen as such by
  // RunShell and gives -1. STRETCHBLT_CHECK must be a string literal, since it is joined to its
  // neighbours.
  std::string command = "exec '" STRETCHBLT_CHECK "'";
  // The quotes keep spaces within one word; an argument must not hold a single quote itself.
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return checker_test::RunShell(command, dir);
}

// Gives a test a fresh folder with one valid picture in it. The program's output is captured in
// the same folder, so the names "out" and "err" there are taken.
class Report : public testing::Test {
 protected:
  void SetUp() override {
    dir = checker_test::ScratchFolder();
    picture = dir / "picture.bmp";
    checker_test::WriteFile(
        picture, gdi::WriteBmp(checker_test::PatternDib(gdi::DibFormat::Rgb(24), 9, 5, true)));
  }
  fs::path dir;
  fs::path picture;
};

// --save and --report into one folder, however it is spelt: both sets in it (and one lock, not
// a run that waits for itself); the JSON's "saved" lists --save's files alone.
TEST_F(Report, SharesSavesFolderOrTakesItsOwn) {
  const fs::path both = dir / "both";
  for (const std::string& report : {both.string(), both.string() + "/./"}) {
    const Ran run =
        runChecker(dir, {"--json", "--save", both.string(), "--report", report, picture.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    for (const auto& saved : json["saved"]) {
      EXPECT_EQ(saved.get<std::string>().find("/p1-"), std::string::npos) << saved;
    }
    EXPECT_TRUE(fs::exists(both / "index.html"));
    EXPECT_TRUE(fs::exists(both / "Image2.png"));
    EXPECT_TRUE(fs::exists(both / "p1-Image2.png"));  // a right copy: its expected too
  }
  const Ran apart = runChecker(dir, {"--save", (dir / "saved").string(), "--report",
                                     (dir / "page").string(), picture.string()});
  ASSERT_EQ(apart.status, 0) << apart.err;
  EXPECT_NE(apart.out.find("report " + (dir / "page" / "index.html").string() + "\n"),
            std::string::npos)
      << apart.out;
  EXPECT_FALSE(fs::exists(dir / "saved" / "index.html"));
  EXPECT_TRUE(fs::exists(dir / "page" / "p1-Image5.png"));
  EXPECT_TRUE(fs::exists(dir / "page" / "p1-Image5.png.js"));
}

// The page cannot take its name (a folder is in the way): status 2, and neither folder keeps
// anything new, --save's included; a picture that cannot be read leaves no page either.
TEST_F(Report, AllOrNothingAcrossBothFolders) {
  // A file cannot take the place of a folder of the same name, which makes the page fail while
  // --save's files could still be written.
  fs::create_directories(dir / "page" / "index.html");
  const Ran blocked = runChecker(dir, {"--save", (dir / "saved").string(), "--report",
                                       (dir / "page").string(), picture.string()});
  EXPECT_EQ(blocked.status, 2);
  EXPECT_NE(blocked.err.find("index.html: cannot be written: a folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "saved"));
  // Entries lists hidden names too, so this also shows that no staged file is left behind.
  EXPECT_EQ(checker_test::Entries(dir / "page"), std::vector<std::string>{"index.html"});

  // The signature is right but the file ends after three bytes, so it fails later than a file that
  // is no BMP at all.
  checker_test::WriteFile(dir / "bad.bmp", std::vector<std::uint8_t>{'B', 'M', 1});
  const Ran bad = runChecker(dir, {"--report", (dir / "new").string(), (dir / "bad.bmp").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(fs::exists(dir / "new"));
}

// Of many pictures none could be used: the page still tells why, for each.
TEST_F(Report, ManyUnusablePicturesStillMakeAPage) {
  // The two fail differently: one is cut short after its signature, the other does not even start
  // with it.
  checker_test::WriteFile(dir / "a.bmp", std::vector<std::uint8_t>{'B', 'M', 1});
  checker_test::WriteFile(dir / "b.bmp", std::vector<std::uint8_t>{'X'});
  const Ran ran = runChecker(dir, {"--report", (dir / "page").string(), (dir / "a.bmp").string(),
                                   (dir / "b.bmp").string()});
  EXPECT_EQ(ran.status, 2);
  const std::string page = checker_test::Contents(dir / "page" / "index.html");
  // The text stops before the reason, so its wording can change without breaking this test. A
  // missing page would read as empty and fail here.
  for (const char* name : {"a.bmp</strong>: not used: ", "b.bmp</strong>: not used: "}) {
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
}

// The terminal's long calls wrap at spaces within the width, the later lines indented; a word
// longer than a line (a path) stays whole.
TEST(Wrapped, BreaksAtSpacesAndKeepsLongWordsWhole) {
  const struct {
    const char* line;
    int indent;
    int width;
    const char* wrapped;
  } cases[] = {
      {"  short", 4, 20, "  short\n"},
      {"  one two three four five", 4, 12, "  one two\n    three\n    four\n    five\n"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaa b", 2, 10, "aaaaaaaaaaaaaaaaaaaaaaaaa\n  b\n"},
      {"    /a/very/long/path/that/goes/on", 4, 10, "    /a/very/long/path/that/goes/on\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check::Wrapped(c.line, c.indent, c.width), c.wrapped) << c.line;
  }
}

}  // namespace
