// The stretchblt-check program run as a person runs it: its exit statuses and the one line it
// writes for input it cannot use, its JSON, and the PNG files of --save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Unit1.h"
#include "check/report/json_report.h"
#include "checker/fixtures.h"
#include "gdi/bmp.h"
#include "support/stored_form.h"

namespace {

namespace fs = std::filesystem;

using Outcome = checker_test::Ran;

class Binary : public testing::Test {
 protected:
  void SetUp() override {
    dir = checker_test::ScratchFolder();
    picture = dir / "picture.bmp";
    checker_test::WriteFile(
        picture, gdi::WriteBmp(checker_test::PatternDib(
                     gdi::DibFormat::Indexed(8, checker_test::Table(40)), 11, 6, false)));
  }

  // Runs the checker with `arguments` (each quoted for the shell), its standard output into
  // `out` (by default a file read back), after the shell commands `before`.
  Outcome run(const std::vector<std::string>& arguments, std::string out = {},
              const std::string& before = {}) const {
    std::string command = before + " exec '" STRETCHBLT_CHECK "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return checker_test::RunShell(command, dir, out);
  }

  fs::path dir;
  fs::path picture;
};

// ---- Input it cannot use: status 2, one line on stderr saying what and where, nothing saved.

struct Refused {
  const char* name;
  std::vector<std::uint8_t> file;      // written as bad.bmp unless empty
  std::vector<std::string> arguments;  // "@": bad.bmp's path, "@/x": below it
  std::string message;                 // part of the line
};

void PrintTo(const Refused& c, std::ostream* out) {
  *out << c.name;
}

class RefusesInput : public Binary, public testing::WithParamInterface<Refused> {};

TEST_P(RefusesInput, WithOneLineAndStatus2) {
  const Refused& c = GetParam();
  if (!c.file.empty()) checker_test::WriteFile(dir / "bad.bmp", c.file);
  std::vector<std::string> arguments{"--save", (dir / "saved").string()};
  for (const std::string& argument : c.arguments) {
    arguments.push_back(argument.starts_with('@') ? (dir / "bad.bmp").string() + argument.substr(1)
                                                  : argument);
  }
  const Outcome outcome = run(arguments);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  EXPECT_TRUE(outcome.err.starts_with("stretchblt-check: ")) << outcome.err;
  EXPECT_EQ(std::ranges::count(outcome.err, '\n'), 1) << outcome.err;
  EXPECT_TRUE(outcome.out.empty()) << outcome.out;
  EXPECT_FALSE(fs::exists(dir / "saved"));
}

std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// A 24 bpp 1 x 1 file with biBitCount (offset 28) changed to 13.
std::vector<std::uint8_t> badDepth() {
  std::vector<std::uint8_t> file = gdi::WriteBmp(gdi::Dib(1, 1, 24, false));
  file[28] = 13;
  return file;
}

// An RLE8 file of a few bytes whose header claims 16384 x 16384: 256 MiB once decoded.
std::vector<std::uint8_t> rleBomb() {
  std::vector<std::uint8_t> file = checker_test::Rle8File();
  for (const std::size_t offset : {18u, 22u}) file[offset] = 0, file[offset + 1] = 0x40;
  return file;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RefusesInput, testing::Values(
    Refused{"MissingFile", {}, {"@"}, "bad.bmp: no such file"},
    Refused{"UnreadableSaysWhy", bytes("x"), {"@/x.bmp"}, "bad.bmp/x.bmp: cannot be opened: Not a directory"},
    Refused{"NotBmp", bytes("P6 1 1 255\n..."), {"@"}, "bad.bmp: bfType at offset 0: is \"P6\"; expected \"BM\""},
    Refused{"TruncatedHeader", bytes(std::string_view("BM\x10\x00\x00\x00", 6)), {"@"}, "bad.bmp: bfReserved1 at offset 6:"},
    Refused{"BadDepth", badDepth(), {"@"}, "bad.bmp: biBitCount at offset 28: is 13"},
    Refused{"UnknownOption", {}, {"--mirror"}, "unknown option --mirror"},
    Refused{"PaneNotWxH", {}, {"--pane", "12"}, "--pane 12: expected WxH"},
    Refused{"PaneZero", {}, {"--pane=0x5"}, "--pane 0x5: expected WxH"},
    Refused{"PaneTooLarge", {}, {"--pane", "65536x65536"}, "a pane's bitmap would pass"},
    Refused{"EmptyPictureName", {}, {""}, "a picture's file name is empty"},
    Refused{"SaveWithoutFolder", {}, {"--save"}, "--save needs a value"},
    Refused{"JsonTakesNoValue", {}, {"--json=no"}, "--json takes no value; found --json=no"},
    Refused{"HelpTakesNoValue", {}, {"--help=x"}, "--help takes no value"},
    Refused{"RepeatedOption", {}, {"--json", "--json"}, "--json given twice"},
    Refused{"RepeatedUnderOtherName", {}, {"-h", "--help"}, "--help given twice"},
    Refused{"RepeatedWithValue", {}, {"--pane", "4x4", "--pane=5x5"}, "--pane given twice"},
    Refused{"RepeatedSave", {}, {"--save", "elsewhere"}, "--save given twice"},
    Refused{"StretchNotWxH", {}, {"--stretch", "9"}, "--stretch 9: expected WxH"},
    Refused{"UnknownMode", {}, {"--stretch", "9x9", "--mode", "BILINEAR"}, "--mode BILINEAR: expected BLACKONWHITE"},
    Refused{"ModeWithoutStretch", {}, {"--mode", "HALFTONE"}, "--mode needs --stretch WxH (see stretchblt-check --help)"},
    Refused{"StretchTooLargeNamesTarget", {}, {"--stretch", "30000x30000"}, "--stretch 30000x30000: the stretched target's bitmap would pass 256 MiB"},
    Refused{"ControlsEchoedEscaped", {}, {"--stretch", "10x10\n\x1b[2J"}, "--stretch 10x10\\x0A\\x1B[2J: expected WxH"},
    Refused{"NotUtf8OrBidiEchoedEscaped", {}, {"--caf\xE9\xE2\x80\xAE\\"}, "unknown option --caf\\xE9\\xE2\\x80\\xAE\\\\ (see"},
    Refused{"UnknownBeforeVersionActs", {}, {"--version", "--bogus"}, "unknown option --bogus"},
    Refused{"UnknownBeforeHelpActs", {}, {"--help", "-x"}, "unknown option -x"},
    Refused{"MemoryNotASize", {}, {"--max-memory", "1.5G"}, "--max-memory 1.5G: expected a size from 1M to 1T"},
    Refused{"MemoryBelowItsBound", {}, {"--max-memory=1000K"}, "--max-memory 1000K: expected a size"},
    Refused{"OverTheBudget", {}, {"--pane", "1024x1024", "--max-memory", "8m"}, "the run needs 24 MiB at once (the four target panes 16 MiB, the rendered window 7 MiB, the stored picture 1 MiB, the pictures waiting to be written 1 MiB); the budget is 8 MiB"},
    Refused{"PictureOverTheBudgetUnmade", rleBomb(), {"@", "--max-memory", "100M"}, "the run needs 256 MiB at once (the source picture 256 MiB) beside the 1 MiB it holds; the budget is 100 MiB"},
    Refused{"SpecialFileSaidToBeOne", {}, {"/proc/self/status"}, "/proc/self/status: a special file (as in /proc or /sys) that reports a size of 0 bytes"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Binary, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
  checker_test::WriteFile(dir / "plain", bytes("x"));
  const Outcome outcome = run({"--save", (dir / "plain" / "sub").string(), picture.string()});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find((dir / "plain" / "sub").string() + ": cannot make the folder"),
            std::string::npos)
      << outcome.err;
}

// ---- --save is all or nothing: on status 2 the folder holds what it held before.

// The later Image4.png cannot be written where a folder has its name: nothing new stays, not
// the source.png written before it, and an earlier run's file keeps its bytes.
TEST_F(Binary, AFolderInTheWayOfALaterFileLeavesNothingNew) {
  const fs::path saved = dir / "saved";
  fs::create_directories(saved / "Image4.png");
  checker_test::WriteFile(saved / "Image2.png", bytes("earlier run"));
  const Outcome outcome = run({"--save", saved.string(), picture.string()});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("stretchblt-check: " + (saved / "Image4.png").string() +
                             ": cannot be written: a folder of that name is in the way\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_TRUE(outcome.out.empty()) << outcome.out;
  EXPECT_EQ(checker_test::Entries(saved), (std::vector<std::string>{"Image2.png", "Image4.png"}));
  EXPECT_EQ(checker_test::Contents(saved / "Image2.png"), "earlier run");
}

// A disk that fills up part way, as a limit on the size of any file the checker writes (the
// window's picture passes it, the panes' do not): no file stays, not even an empty one, and the
// folder it made is gone. The limit's signal (SIGXFSZ) ends no run: the write fails instead.
TEST_F(Binary, AWriteThatFailsPartWayLeavesNoFile) {
  const fs::path saved = dir / "new" / "saved";
  const Outcome outcome = run({"--save", saved.string(), picture.string()}, {}, "ulimit -f 16;");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("window.png: cannot be written: File too large"), std::string::npos)
      << outcome.err;
  EXPECT_FALSE(fs::exists(dir / "new"));
}

// A report that cannot be written is a failure, whatever the report, and nothing is saved.
TEST_F(Binary, StandardOutputThatCannotBeWrittenIsStatus2) {
  const fs::path saved = dir / "saved";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--json"}, {"--help"}, {"--save", saved.string()}}) {
    const Outcome outcome = run(arguments, "/dev/full");
    EXPECT_EQ(outcome.status, 2) << arguments.size();
    EXPECT_NE(outcome.err.find("stretchblt-check: standard output could not be written: No space "
                               "left on device\n"),
              std::string::npos)
        << outcome.err;
  }
  EXPECT_FALSE(fs::exists(saved));
}

// Refused by its size alone, before it is read: a sparse file costs no disk.
TEST_F(Binary, FileAbove256MiBIsRefusedUnread) {
  const fs::path big = dir / "big.bmp";
  checker_test::WriteFile(big, gdi::WriteBmp(gdi::Dib(1, 1, 24, false)));
  fs::resize_file(big, (std::uintmax_t{256} << 20) + 1);
  const Outcome outcome = run({big.string()});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("big.bmp: is 268435457 bytes; expected at most 268435456"),
            std::string::npos)
      << outcome.err;
}

TEST_F(Binary, HelpDescribesEveryOptionWithin80Columns) {
  const Outcome outcome = run({"--help"});
  EXPECT_EQ(outcome.status, 0);
  for (const char* word : {"[--stretch WxH [--mode NAME]]", "--pane WxH", "--save DIR", "--json",
                           "--max-memory SIZE", "--report DIR", "window.png", "Exit status"}) {
    EXPECT_NE(outcome.out.find(word), std::string::npos) << word;
  }
  std::istringstream lines(outcome.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// As GNU tools print it, from the version resource the window program reads too.
TEST_F(Binary, VersionIsTheProjects) {
  const Outcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "stretchblt-check " STRETCHBLT_PROJECT_VERSION "\n");
  EXPECT_EQ(run({"--version=1"}).status, 2);
}

// ---- Out of memory: under an address-space limit, as batch sandboxes set one, the allocation
// ---- that fails is named, in one line with status 2; never a crash, never "a copy is wrong".

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(Binary, OutOfMemoryIsOneLineAndStatus2) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  checker_test::WriteFile(dir / "bomb.bmp", rleBomb());
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--stretch", "8192x8192"}, "out of memory: 256 MiB for the stretched target\n"},
      {{"--pane", "8192x8192", "--max-memory", "2G"},
       "out of memory: 256 MiB for a target pane's bitmap\n"},
      {{(dir / "bomb.bmp").string()}, "out of memory: 256 MiB for the bitmap of "},
  };
  for (const auto& c : cases) {
    // Below 256 MiB in all, whatever the program's own start needs.
    const Outcome outcome = run(c.arguments, {}, "ulimit -v 250000;");
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(std::ranges::count(outcome.err, '\n'), 1) << outcome.err;
  }
}

// ---- JSON: the source's format, the panes and each copy's counts.

TEST_F(Binary, JsonReportsEveryCopy) {
  const Outcome outcome = run({"--json", "--pane", "14x9", picture.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const nlohmann::json report = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(report["source"]["file"], picture.string());
  EXPECT_EQ(report["source"]["bitCount"], 8);
  EXPECT_EQ(report["source"]["colourTable"], 40);
  EXPECT_EQ(report["source"]["rowOrder"], "bottom-up");
  EXPECT_EQ(report["source"]["width"], 11);
  EXPECT_EQ(report["source"]["height"], 6);
  EXPECT_EQ(report["pane"], (nlohmann::json{{"width", 14}, {"height", 9}}));
  ASSERT_EQ(report["operations"].size(), 4u);
  const char* targets[] = {"Image2", "Image3", "Image4", "Image5"};
  for (std::size_t i = 0; i < 4; ++i) {
    const nlohmann::json& operation = report["operations"][i];
    EXPECT_EQ(operation["handler"], "Button" + std::to_string(i + 1) + "Click");
    EXPECT_EQ(operation["target"], targets[i]);
    EXPECT_EQ(operation["compared"], 14 * 9);
    EXPECT_EQ(operation["wrong"], 0);
    EXPECT_EQ(operation["verdict"], "right");
  }
  EXPECT_EQ(report["sourceUnchanged"], true);
  EXPECT_EQ(report["secondRoundUnchanged"], true);
  EXPECT_EQ(report["verdict"], "right");
}

// Every JSON the checker prints opens with the version of its fields: one picture, many
// (written a picture at a time), and the list of engines.
TEST_F(Binary, EveryJsonStartsWithItsSchema) {
  const std::vector<std::string> runs[] = {
      {"--json", picture.string()},
      {"--json", picture.string(), picture.string()},
      {"--json", "--engines"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    const Outcome outcome = run(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(outcome.out);
    ASSERT_TRUE(report.is_object()) << outcome.out;
    EXPECT_EQ(report.begin().key(), "schema") << arguments.size();
    EXPECT_EQ(report.begin().value(), check::kJsonSchema) << arguments.size();
  }
}

// The source line names the rows' compression, which the decoded bitmap no longer shows.
TEST_F(Binary, SourceLineNamesTheFilesRleCompression) {
  const fs::path rle = dir / "rle8.bmp";
  checker_test::WriteFile(rle, checker_test::Rle8File());
  const Outcome compressed = run({rle.string()});
  ASSERT_EQ(compressed.status, 0) << compressed.err;
  EXPECT_NE(compressed.out.find(", RLE8, bottom-up\n"), std::string::npos) << compressed.out;
  const Outcome plain = run({picture.string()});
  EXPECT_NE(plain.out.find("colour table of 40, bottom-up\n"), std::string::npos) << plain.out;
}

// Linux file names are bytes: a Latin-1 name comes out with its byte escaped, in valid JSON,
// and a folder of such a name is saved into.
TEST_F(Binary, ANameThatIsNotUtf8IsEscapedInValidJson) {
  const fs::path latin1 = dir / "p\xE9.bmp";
  fs::copy_file(picture, latin1);
  const fs::path saved = dir / "d\xE9";
  const Outcome outcome = run({"--json", "--save", saved.string(), latin1.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const nlohmann::json report = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(report["source"]["file"], (dir / "p\\xE9.bmp").string());
  EXPECT_EQ(report["saved"][0], (dir / "d\\xE9" / "source.png").string());
  EXPECT_TRUE(fs::exists(saved / "window.png"));
}

// Two runs into one folder take turns: while another holds the folder's lock, a run waits
// before it writes anything, then leaves its whole set.
TEST_F(Binary, ARunWaitsForTheFoldersLock) {
  const fs::path saved = dir / "shared";
  fs::create_directories(saved);
  const int held = ::open(saved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::execl(STRETCHBLT_CHECK, STRETCHBLT_CHECK, "--save", saved.c_str(), picture.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::usleep(300'000);
  EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the run did not wait";
  EXPECT_TRUE(checker_test::Entries(saved).empty());
  ::close(held);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(checker_test::Entries(saved),
            (std::vector<std::string>{"Image2.png", "Image3.png", "Image4.png", "Image5.png",
                                      "source.png", "window.png"}));
}

TEST_F(Binary, StoredPictureWithoutArgumentsIsRight) {
  const Outcome outcome = run({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("verdict: right"), std::string::npos) << outcome.out;
}

// ---- --save: every file, read back with libpng.

struct PngSize {
  int width = 0;
  int height = 0;
};

PngSize readPngSize(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  const PngSize size{static_cast<int>(image.width), static_cast<int>(image.height)};
  png_image_free(&image);
  return size;
}

TEST_F(Binary, SaveWritesSourceTargetsAndWindow) {
  const fs::path saved = dir / "new" / "folder";
  const Outcome outcome = run({"--save", saved.string(), "--pane", "20x10", picture.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  vcl::TComponent owner(nullptr);
  TForm1* form = test_support::MakeStoredForm(owner);
  const std::vector<std::pair<std::string, PngSize>> expected{
      {"source.png", {11, 6}},  {"Image2.png", {20, 10}},
      {"Image3.png", {20, 10}}, {"Image4.png", {20, 10}},
      {"Image5.png", {20, 10}}, {"window.png", {form->ClientWidth(), form->ClientHeight()}}};
  for (const auto& [name, size] : expected) {
    const PngSize found = readPngSize(saved / name);
    EXPECT_EQ(found.width, size.width) << name;
    EXPECT_EQ(found.height, size.height) << name;
  }
  for (const auto& entry : fs::directory_iterator(saved)) {
    EXPECT_EQ(entry.path().string().find("-diff"), std::string::npos) << entry.path();
  }
}

TEST_F(Binary, StretchAddsFourRowsToTheJsonAndFourFiles) {
  const fs::path saved = dir / "stretched";
  const Outcome outcome = run({"--json", "--stretch", "7x5", "--mode", "halftone", "--save",
                               saved.string(), picture.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const nlohmann::json report = nlohmann::json::parse(outcome.out);
  ASSERT_EQ(report["operations"].size(), 8u);
  EXPECT_EQ(report["operations"][4]["handler"], "stretched");
  EXPECT_EQ(report["operations"][7]["target"], "Stretch4");
  EXPECT_EQ(report["operations"][7]["compared"], 7 * 5);
  EXPECT_EQ(report["stretch"], (nlohmann::json{{"width", 7}, {"height", 5}, {"mode", "HALFTONE"}}));
  for (const char* name : {"Stretch1.png", "Stretch2.png", "Stretch3.png", "Stretch4.png"}) {
    EXPECT_EQ(readPngSize(saved / name).width, 7) << name;
  }
}

}  // namespace
