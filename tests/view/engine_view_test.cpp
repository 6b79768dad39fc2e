// The window's engine view with no display: the form's copies through an engine's child, the
// status line saying in one line what the engine did or why it could not, F3's order, and the
// loupe's read-out of where an engine's pixel came from against the platform's.
#include "engine_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engines/client/engine_child.h"
#include "gdi/bitmap_access.h"
#include "support/stored_form.h"

namespace {

using vcl::TEngineView;

struct EngineView : test_support::StoredFormTest {
  TEngineView* view = vcl::TComponent::Create<TEngineView>(owner, *form);

  static bool installed(const std::string& engine) {
    return std::filesystem::exists(check::EngineDir() / (engine + ".so"));
  }
  std::string status() const { return view->Status()->Caption(); }
  COLORREF pixel(TImage& pane, int x, int y) const {
    return GetPixel(pane.Canvas()->Handle(), x, y);
  }
};

TEST_F(EngineView, TheCopiesGoThroughTheEngineAndTheReadOutNamesItsShift) {
  if (!installed("pixman")) GTEST_SKIP() << "pixman's module was not built";
  const std::string caption = form->Caption();
  view->Use("pixman");
  EXPECT_EQ(form->Caption(), caption + " (pixman)");
  form->Button3->Click();
  EXPECT_EQ(status().rfind("Button3Click -> Image4, mirrored left to right: pixman ", 0), 0u)
      << status();
  const std::vector<std::string> lines =
      view->Explain(*form->Image4, {100, 20}, pixel(*form->Image4, 100, 20));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Button3Click -> Image4, mirrored left to right");
  EXPECT_EQ(lines[1].substr(lines[1].find(" from ")), " from source x 172 y 20, 1 px too far left");
  EXPECT_EQ(lines[2].substr(lines[2].find(" from ")), " from source x 173 y 20");
  // Back on the core, the copy made so far is made again: the platform's, no shift to name.
  view->Use("gdi");
  EXPECT_EQ(pixel(*form->Image4, 100, 20), GetPixel(form->Image1->Canvas()->Handle(), 173, 20));
  const std::vector<std::string> core =
      view->Explain(*form->Image4, {100, 20}, pixel(*form->Image4, 100, 20));
  ASSERT_EQ(core.size(), 3u);
  EXPECT_EQ(core[1].substr(core[1].find(" from ")), " from source x 173 y 20");
}

// Where the module is missing or the engine does not open, the pane keeps its white and the
// status line says why, in one printable line.
TEST_F(EngineView, AFailureIsOneLineInTheStatus) {
  view->Use("nosuch");
  form->Button2->Click();
  EXPECT_EQ(status().rfind("Button2Click -> Image3, mirrored top to bottom: nosuch cannot run "
                           "here: not installed: no ",
                           0),
            0u)
      << status();
  EXPECT_EQ(pixel(*form->Image3, 10, 30), RGB(255, 255, 255));
  EXPECT_EQ(status().find('\n'), std::string::npos);
  // The loupe names no source for a copy the engine did not make.
  const std::vector<std::string> lines = view->Explain(*form->Image3, {10, 30}, RGB(255, 255, 255));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "nosuch: #FFFFFF (no copy of its own)");
  EXPECT_EQ(lines[2].rfind("the platform's: #", 0), 0u) << lines[2];
}

TEST_F(EngineView, F3StepsFromTheCoreThroughTheEnginesHereAndRoundAgain) {
  const std::vector<std::string>& all = view->Instances();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "gdi");
  for (const std::string& instance : all) {
    view->Step();
    EXPECT_EQ(view->Instance(), all[(&instance - all.data() + 1) % all.size()]);
  }
  if (installed("pixman")) {
    EXPECT_EQ(all.at(1), "pixman");
  }
}

}  // namespace
