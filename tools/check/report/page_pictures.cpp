#include "check/report/page_pictures.h"

#include <algorithm>
#include <vector>

namespace check {

namespace {

// The close-up: this many source pixels across and down, at 8x; none for pictures larger
// than kMaxZoomedSide a side, whose magnified <img> would be too large for a browser to hold.
constexpr int kZoom = 8;
constexpr int kCloseColumns = 64;
constexpr int kCloseRows = 10;
constexpr int kMaxZoomedSide = 4096;

std::string attr(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlEscaped(value) + "\"";
}

std::string px(int value) {
  return std::to_string(value) + "px";
}

// The first of `size` places of a window of `span` around `at`, a few places before it.
int windowStart(int at, int span, int size, int lead) {
  return std::clamp(at - lead, 0, std::max(0, size - span));
}

struct Window {
  int x, y, width, height;
};

Window closeWindow(const PageRow& row) {
  const PagePicture& picture = *row.expected;
  const PagePoint at = row.firstWrong.value_or(PagePoint{});
  const int width = std::min(kCloseColumns, picture.width);
  const int height = std::min(kCloseRows, picture.height);
  return {windowStart(at.x, width, picture.width, width / 4),
          windowStart(at.y, height, picture.height, height / 3), width, height};
}

// The close-up's window as the style of its box, which its crops and pictures read
// (page.css): the crops' size, and how far the pictures move up and left.
std::string windowStyle(const Window& window) {
  return " style=\"--w:" + px(window.width * kZoom) + ";--h:" + px(window.height * kZoom) +
         ";--x:" + px(-window.x * kZoom) + ";--y:" + px(-window.y * kZoom) + "\"";
}

std::string flatPictures(const PageRow& row, const std::string& about) {
  std::string html = "<div class=\"flat\">";
  const std::pair<std::string_view, const std::optional<PagePicture>*> shown[] = {
      {"expected", &row.expected}, {"actual", &row.actual}, {"difference", &row.diff}};
  for (const auto& [label, picture] : shown) {
    if (!*picture) continue;
    html += "<figure>" + PictureImage(**picture, std::string(label) + " " + about, 1, true) +
            "<figcaption>" + std::string(label) + ", 1:1</figcaption></figure>";
  }
  return html + "</div>";
}

std::string closeUp(const PageRow& row, const std::string& about) {
  const Window w = closeWindow(row);
  const auto zoomed = [&](const PagePicture& picture, std::string_view label) {
    return PictureImage(picture, std::string(label) + " " + about, kZoom, false);
  };
  // The overlay's pair repeats the two above: no read-out, no text of its own.
  const auto twin = [](const PagePicture& picture) {
    return "<img" + attr("src", picture.file) +
           attr("width", std::to_string(picture.width * kZoom)) +
           attr("height", std::to_string(picture.height * kZoom)) + " alt=\"\">";
  };
  const std::string label = "x " + std::to_string(w.x) + "\u2013" +
                            std::to_string(w.x + w.width - 1) + ", y " + std::to_string(w.y) +
                            "\u2013" + std::to_string(w.y + w.height - 1) + ", 8x";
  return "<div class=\"box\"><div class=\"close\"" + windowStyle(w) + "><p>" + HtmlEscaped(label) +
         "</p><span>expected</span><span class=\"crop\">" + zoomed(*row.expected, "expected") +
         "</span><span>actual</span><span class=\"crop\">" + zoomed(*row.actual, "actual") +
         "</span><span>both</span><span class=\"crop both\">" + twin(*row.expected) +
         twin(*row.actual) + "</span></div></div>";
}

}  // namespace

std::string PictureImage(const PagePicture& picture, std::string_view what, int zoom,
                         bool focusable) {
  // The alt text is what the read-out names the picture by; its size is the <img>'s own.
  std::string html = "<img class=\"pick\"" + attr("src", picture.file) +
                     attr("width", std::to_string(picture.width * zoom)) +
                     attr("height", std::to_string(picture.height * zoom)) + attr("alt", what);
  // Its pixels' script is the file's name and ".js" (HtmlReport).
  if (!picture.pixels.empty()) html += " data-read";
  if (focusable) html += " tabindex=\"0\"";
  return html + ">";
}

std::string RowPictures(const PageRow& row, const std::string& beside) {
  if (!row.expected && !row.actual && !row.diff)
    return beside.empty() ? "" : "<div class=\"look\">" + beside + "</div>";
  const std::string about = row.engine + " " + row.target;
  std::string html =
      "<div class=\"look\"><div class=\"box\">" + flatPictures(row, about) + "</div>";
  const bool close = row.expected && row.actual && row.wrong != 0 &&
                     row.expected->width == row.actual->width &&
                     row.expected->height == row.actual->height &&
                     std::max(row.expected->width, row.expected->height) <= kMaxZoomedSide;
  if (close) html += closeUp(row, about);
  return html + beside + "</div>";
}

std::string_view OverlayFilters() {
  // Each picture's brightness in channels of its own: where they agree the sum is grey.
  return "<svg class=\"filters\" aria-hidden=\"true\"><filter id=\"f-e\" "
         "color-interpolation-filters=\"sRGB\"><feColorMatrix values=\".3 .59 .11 0 0 0 0 0 0 "
         "0 .3 .59 .11 0 0 0 0 0 1 0\"/></filter><filter id=\"f-a\" "
         "color-interpolation-filters=\"sRGB\"><feColorMatrix values=\"0 0 0 0 0 .3 .59 .11 0 "
         "0 0 0 0 0 0 0 0 0 1 0\"/></filter></svg>\n";
}

}  // namespace check
