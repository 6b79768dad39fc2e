// stretchblt-check on many pictures at once: files and folders, each picture through the whole
// run, a picture that cannot be used reported in its row while the others still run, the
// worst status, --save's folder per picture, and each picture's own memory budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checker/fixtures.h"
#include "gdi/bmp.h"

namespace {

namespace fs = std::filesystem;

using checker_test::Ran;

class ManyPictures : public testing::Test {
 protected:
  // pics/: b.bmp (8 bpp), A.BMP (24 bpp, top-down), bad.bmp (not a BMP), notes.txt, and a
  // folder sub.bmp/ with a picture of its own, which is not entered.
  void SetUp() override {
    dir = checker_test::ScratchFolder();
    pics = dir / "pics";
    fs::create_directories(pics / "sub.bmp");
    write(pics / "b.bmp", gdi::DibFormat::Indexed(8, checker_test::Table(40)), 11, 6);
    write(pics / "A.BMP", gdi::DibFormat::Rgb(24), 7, 5, true);
    write(pics / "sub.bmp" / "inside.bmp", gdi::DibFormat::Rgb(24), 3, 3);
    checker_test::WriteFile(pics / "bad.bmp", std::vector<std::uint8_t>{'P', '6', '\n'});
    checker_test::WriteFile(pics / "notes.txt", std::vector<std::uint8_t>{'x'});
  }

  static void write(const fs::path& path, const gdi::DibFormat& format, int width, int height,
                    bool topDown = false) {
    checker_test::WriteFile(
        path, gdi::WriteBmp(checker_test::PatternDib(format, width, height, topDown)));
  }

  // The checker with `arguments` (shell words) after the shell words `before`.
  Ran run(const std::string& arguments, const std::string& before = "") const {
    return checker_test::RunShell(before + " '" STRETCHBLT_CHECK "' " + arguments, dir);
  }

  std::string quoted(const fs::path& path) const { return "'" + path.string() + "'"; }

  fs::path dir;
  fs::path pics;
};

TEST_F(ManyPictures, AFolderRunsItsBmpFilesInOrderAndReportsTheBadOne) {
  const Ran text = run(quoted(pics));
  EXPECT_EQ(text.status, 2) << text.err;
  const std::string p = pics.string() + "/";
  for (const std::string& line : std::vector<std::string>{
           "source: " + p + "A.BMP, 7 x 5, 24 bpp BI_RGB, top-down\n",
           "source: " + p + "b.bmp, 11 x 6, 8 bpp, colour table of 40, bottom-up\n",
           "pictures: 3 (2 right, 0 mended, 0 failed, 1 unusable)\n",
           "  right     " + p + "A.BMP\n", "  right     " + p + "b.bmp\n",
           "  UNUSABLE  " + p + "bad.bmp: bfType at offset 0: is \"P6\"; expected \"BM\"\n",
           std::string("verdict: UNUSABLE (exit status 2)\n")}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "in\n" << text.out;
  }
  EXPECT_LT(text.out.find("A.BMP, 7 x 5"), text.out.find("b.bmp, 11 x 6"));
  EXPECT_EQ(text.out.find("inside.bmp"), std::string::npos);
  EXPECT_EQ(text.out.find("notes.txt"), std::string::npos);
  EXPECT_EQ(text.err, "stretchblt-check: " + p + "bad.bmp: bfType at offset 0: is \"P6\"; " +
                          "expected \"BM\"\n");

  const Ran json = run("--json " + quoted(pics));
  EXPECT_EQ(json.status, 2);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  ASSERT_EQ(report["pictures"].size(), 3u);
  EXPECT_EQ(report["pictures"][0]["source"]["file"], p + "A.BMP");
  EXPECT_EQ(report["pictures"][0]["source"]["rowOrder"], "top-down");
  EXPECT_EQ(report["pictures"][0]["operations"].size(), 4u);
  EXPECT_EQ(report["pictures"][1]["verdict"], "right");
  const nlohmann::json& bad = report["pictures"][2];
  EXPECT_EQ(bad["source"], (nlohmann::json{{"file", p + "bad.bmp"}}));
  EXPECT_EQ(bad["verdict"], "unusable");
  EXPECT_NE(bad["problem"].get<std::string>().find("bfType at offset 0"), std::string::npos);
  EXPECT_EQ(report["verdict"], "unusable");
}

// The run's status is the worst of its pictures': 2 (unusable) over 1 (failed) over 0.
TEST_F(ManyPictures, TheStatusIsTheWorstOfThePictures) {
  fs::create_directories(dir / "empty");
  write(dir / "c.bmp", gdi::DibFormat::Rgb(16), 5, 4);
  const std::string unavailable = "--engine sdl";  // named, and not there: a copy unsolved
  const std::string noEngines = "STRETCHBLT_ENGINE_DIR=/nonexistent";
  const struct {
    const char* name;
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"AllRight", quoted(pics / "b.bmp") + " " + quoted(dir / "c.bmp"), 0,
       "(2 right, 0 mended, 0 failed"},
      {"OneWrong", unavailable + " " + quoted(pics / "b.bmp") + " " + quoted(dir / "c.bmp"), 1,
       "(0 right, 0 mended, 2 failed, 0 unusable)"},
      {"UnusableOverWrong", unavailable + " " + quoted(pics), 2,
       "(0 right, 0 mended, 2 failed, 1 unusable)"},
      {"AMissingFileAmongGoodOnes", quoted(dir / "c.bmp") + " " + quoted(dir / "gone.bmp"), 2,
       "  UNUSABLE  " + (dir / "gone.bmp").string() + ": no such file\n"},
      {"AFolderWithNoBmp", quoted(dir / "empty"), 2,
       "  UNUSABLE  " + (dir / "empty").string() + ": a folder with no .bmp file\n"},
  };
  for (const auto& c : cases) {
    const Ran ran = run(c.arguments, noEngines);
    EXPECT_EQ(ran.status, c.status) << c.name << "\n" << ran.out << ran.err;
    EXPECT_NE(ran.out.find(c.says), std::string::npos) << c.name << "\n" << ran.out;
  }
}

// Many pictures save into a folder each, named after the file (made unique); the bad one has
// none, and the JSON lists each picture's own files.
TEST_F(ManyPictures, SaveGivesEachPictureAFolderOfItsOwn) {
  const fs::path saved = dir / "saved";
  const Ran ran =
      run("--json --save " + quoted(saved) + " " + quoted(pics) + " " + quoted(pics / "b.bmp"));
  EXPECT_EQ(ran.status, 2) << ran.err;
  EXPECT_EQ(checker_test::Entries(saved), (std::vector<std::string>{"A", "b", "b-2"}));
  EXPECT_EQ(checker_test::Entries(saved / "b-2"),
            (std::vector<std::string>{"Image2.png", "Image3.png", "Image4.png", "Image5.png",
                                      "source.png", "window.png"}));
  const nlohmann::json report = nlohmann::json::parse(ran.out);
  EXPECT_EQ(report["pictures"][1]["saved"][0], (saved / "b" / "source.png").string());
  EXPECT_EQ(report["pictures"][2]["saved"], nlohmann::json::array());
  EXPECT_EQ(report["pictures"][3]["source"]["file"], (pics / "b.bmp").string());
}

// Each picture's panes are claimed and given back before the next: two pictures of 16 MiB of
// panes each run in a budget that holds one of them.
TEST_F(ManyPictures, EachPictureHasTheWholeBudget) {
  const Ran ran = run("--pane 1024x1024 --max-memory 20M " + quoted(pics / "A.BMP") + " " +
                      quoted(pics / "b.bmp"));
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_NE(ran.out.find("(2 right, 0 mended, 0 failed, 0 unusable)"), std::string::npos)
      << ran.out;
}

}  // namespace
