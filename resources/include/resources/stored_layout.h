// The stored layout of the program's main form, as facts: the window, its nine controls in
// creation order with their places, captions, tab orders and handlers, and the picture the source
// pane holds. make-resources writes Unit1.dfm from this table and the tests hold the program to
// it, so each fact is stated here once. Standard library only, for every test to include.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace stored_layout {

// A place as the layout stores it: left, top, width and height, in pixels at kPixelsPerInch.
struct Bounds {
  int left;
  int top;
  int width;
  int height;
  constexpr int right() const { return left + width; }   // the first column outside
  constexpr int bottom() const { return top + height; }  // the first row outside
};

inline constexpr std::string_view kFormName = "Form1";
inline constexpr std::string_view kFormClass = "TForm1";
inline constexpr std::string_view kFormCaption = "StretchBlt(SRCCOPY) test for 24bit bitmap";
// The window's place on the screen and its client area's size.
inline constexpr int kFormLeft = 192;
inline constexpr int kFormTop = 124;
inline constexpr int kClientWidth = 507;
inline constexpr int kClientHeight = 384;
inline constexpr std::string_view kFontName = "MS Sans Serif";
inline constexpr int kFontHeight = -11;  // negative: the character height without leading
inline constexpr int kPixelsPerInch = 96;

struct Control {
  std::string_view name;
  std::string_view className;
  Bounds bounds;
  std::string_view caption;  // empty for a pane
  int tabOrder;              // -1 for a pane, which takes no focus
  std::string_view onClick;  // the form's handler; empty for a pane
};

// The children in creation order: the source pane, the four target panes, the four buttons.
inline constexpr std::array<Control, 9> kControls{{
    {"Image1", "TImage", {24, 0, 273, 57}, "", -1, ""},
    {"Image2", "TImage", {24, 64, 273, 57}, "", -1, ""},
    {"Image3", "TImage", {24, 128, 273, 57}, "", -1, ""},
    {"Image4", "TImage", {24, 192, 273, 57}, "", -1, ""},
    {"Image5", "TImage", {24, 256, 273, 57}, "", -1, ""},
    {"Button1", "TButton", {304, 64, 177, 25}, "src=dest", 0, "Button1Click"},
    {"Button2",
     "TButton",
     {304, 128, 177, 25},
     "src.top=dest.bottom; src.bottom=0",
     1,
     "Button2Click"},
    {"Button3",
     "TButton",
     {304, 192, 177, 25},
     "src.left=dest.right; src.right=0;",
     2,
     "Button3Click"},
    {"Button4",
     "TButton",
     {0, 320, 337, 25},
     "src.top=dest.bottom; src.bottom=0 and src.left=dest.right; src.right=0;",
     3,
     "Button4Click"},
}};

// The control of that name. Throws std::out_of_range for a name the layout does not have (in a
// constant expression: does not compile).
constexpr const Control& ControlNamed(std::string_view name) {
  for (const Control& control : kControls) {
    if (control.name == name) return control;
  }
  throw std::out_of_range("the stored layout has no control '" + std::string(name) + "'");
}

// The source pane's picture: 24 bpp, bottom-up, this size, white but for a line of text whose
// every non-white pixel lies in kPictureInk, so that the mirrored copies show which edge went
// where.
inline constexpr int kPictureWidth = 271;
inline constexpr int kPictureHeight = 42;
inline constexpr Bounds kPictureInk{22, 16, 223, 17};

}  // namespace stored_layout
