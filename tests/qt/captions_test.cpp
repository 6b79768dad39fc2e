// Button captions at the densities users have: each caption drawn whole inside its button,
// with a margin between its ink and each side of the button's face that grows with the density, and
// text that grows with its button. The window is built through a screen that reports the density
// and forwards everything else to the Qt backend, so the buttons are the real ones.
#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "qt_support.h"
#include "vcl/control.h"
#include "vcl_qt/widgets.h"

namespace {

// The Qt backend, reporting another logical density.
class DenseScreen final : public vcl::native::Backend {
 public:
  DenseScreen(vcl::native::Backend& real, int dpi) : real_(real), dpi_(dpi) {}
  std::unique_ptr<vcl::native::Window> CreateWindow(vcl::native::WindowEvents& e) override {
    return real_.CreateWindow(e);
  }
  std::unique_ptr<vcl::native::Button> CreateButton(vcl::native::Window& parent,
                                                    vcl::native::ButtonEvents& e) override {
    return real_.CreateButton(parent, e);
  }
  void SetTabOrder(vcl::native::Window& w, std::span<vcl::native::Button* const> o) override {
    real_.SetTabOrder(w, o);
  }
  int Run() override { return real_.Run(); }
  void Quit() override { real_.Quit(); }
  void ShowError(const std::string& title, const std::string& text) override {
    real_.ShowError(title, text);
  }
  int LogicalDpi() const override { return dpi_; }
  COLORREF ButtonFaceColor() const override { return real_.ButtonFaceColor(); }

 private:
  vcl::native::Backend& real_;
  int dpi_;
};

struct Span {
  int first = 0, last = -1;  // inclusive; empty when last < first
  int size() const { return last - first + 1; }
};

// The face's columns: the middle row's run of the colour at its centre, inside the frame. (The
// style shades the face from top to bottom, so its rows are taken as inside a frame as thick
// at the top and bottom as at the sides.)
Span faceOf(const QImage& blank) {
  const int y = blank.height() / 2;
  const QRgb face = blank.pixel(blank.width() / 2, y);
  Span span{0, blank.width() - 1};
  while (span.first < span.last && blank.pixel(span.first, y) != face) ++span.first;
  while (span.last > span.first && blank.pixel(span.last, y) != face) --span.last;
  return span;
}

struct Ink {
  Span columns{0, -1}, rows{0, -1};
};

// Where the caption's ink differs from the blank button.
Ink inkOf(const QImage& captioned, const QImage& blank) {
  Ink ink{{captioned.width(), -1}, {captioned.height(), -1}};
  for (int y = 0; y < captioned.height(); ++y) {
    for (int x = 0; x < captioned.width(); ++x) {
      if (captioned.pixel(x, y) == blank.pixel(x, y)) continue;
      ink.columns = {std::min(ink.columns.first, x), std::max(ink.columns.last, x)};
      ink.rows = {std::min(ink.rows.first, y), std::max(ink.rows.last, y)};
    }
  }
  return ink;
}

QImage render(QPushButton& button, const QString& text) {
  button.setText(text);
  return button.grab().toImage();
}

struct CaptionMeasure {
  Span face;
  Ink ink;
  int height = 0;      // the button's
  int wholeWidth = 0;  // the caption's ink in a button wide enough for anything
};

CaptionMeasure measure(QPushButton& button) {
  const QString caption = button.text();
  const QSize size = button.size();
  CaptionMeasure m;
  const QImage blank = render(button, QString());
  m.face = faceOf(blank);
  m.ink = inkOf(render(button, caption), blank);
  m.height = size.height();
  // Three times as wide: the centre moves by a whole pixel count, so the ink keeps its shape.
  button.resize(size.width() * 3, size.height());
  m.wholeWidth = inkOf(render(button, caption), render(button, QString())).columns.size();
  button.resize(size);
  button.setText(caption);
  return m;
}

class Captions : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    real_ = &qttest::Backend();
    screen_ = std::make_unique<DenseScreen>(*real_, GetParam());
    vcl::native::SetBackend(screen_.get());
    owner_ = std::make_unique<vcl::TComponent>(nullptr);
    form_ = vcl::TComponent::Create<TForm1>(*owner_);
    form_->ReadLayout(form_->ClassName());
    form_->Show();
  }
  void TearDown() override {
    owner_.reset();
    vcl::native::SetBackend(real_);
    qttest::ProcessEvents();
  }
  QPushButton* pushButton(vcl::TButton* button) const {
    return vcl::qt::WidgetOf(*button->NativeButton());
  }

  TForm1* form_ = nullptr;

 private:
  vcl::native::Backend* real_ = nullptr;
  std::unique_ptr<DenseScreen> screen_;
  std::unique_ptr<vcl::TComponent> owner_;
};

TEST_P(Captions, EveryCaptionIsWholeWithAMarginOnEverySide) {
  const int dpi = GetParam();
  const int margin = MulDiv(3, dpi, 96);
  for (vcl::TButton* button : {form_->Button1, form_->Button2, form_->Button3, form_->Button4}) {
    SCOPED_TRACE(button->Name());
    QPushButton* native = pushButton(button);
    ASSERT_NE(native, nullptr);
    const CaptionMeasure m = measure(*native);
    const Span& ink = m.ink.columns;
    ASSERT_GT(ink.size(), 0) << "no ink";
    EXPECT_EQ(ink.size(), m.wholeWidth) << "the caption is cut";
    // The text grows with its button: the font's height scales as the geometry does.
    EXPECT_EQ(QFontInfo(native->font()).pixelSize(), MulDiv(11, dpi, 96));
    EXPECT_GE(ink.first - m.face.first, margin) << "left margin";
    EXPECT_GE(m.face.last - ink.last, margin) << "right margin";
    const int frame = m.face.first;
    EXPECT_GE(m.ink.rows.first - frame, margin) << "top margin";
    EXPECT_GE(m.height - 1 - frame - m.ink.rows.last, margin) << "bottom margin";
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, Captions, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "dpi";
                         });

}  // namespace
