#include "check/report/html_page.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "check/base/copies.h"
#include "check/base/printable.h"
#include "check/report/page_files.h"

namespace check {

namespace {

// The largest magnification that keeps a picture within this many pixels a side, from 8 down
// to 2; a larger picture is shown at 1:1 only. The pixel grid is drawn at 8x.
constexpr int kMaxZoomedSide = 4096;
constexpr int kGridZoom = 8;

int zoomOf(const PagePicture& picture) {
  for (const int zoom : {8, 4, 2}) {
    if (picture.width * zoom <= kMaxZoomedSide && picture.height * zoom <= kMaxZoomedSide) {
      return zoom;
    }
  }
  return 0;
}

// The page's style sheet (page.css) and script (page.js), compiled in by cmake/embed.cmake.
//
// The style: colours from the Okabe-Ito set, pale so that black text reads on them, told apart
// also by their border and their symbol; the class is always spelt out as well.
//
// The script: hovering or focusing a picture shows its pixel's coordinates; its values come
// from the script beside the picture, loaded when it is first looked at (a page opened from
// disk may not read its pictures' pixels, but it may load a script beside it). Arrow keys move
// the pixel of a focused picture, by 10 with Shift.
std::string_view pageFile(std::string_view name) {
  const std::span<const std::uint8_t> bytes = page_files::Find(name);
  if (bytes.empty()) {
    throw std::logic_error("the report page's " + std::string(name) +
                           " is not compiled in: rebuild the checker (tools/CMakeLists.txt)");
  }
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string attr(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlEscaped(value) + "\"";
}

std::string badge(const PageClass& result) {
  return "<span class=\"badge b-" + HtmlEscaped(result.key) + "\">" + HtmlEscaped(result.words) +
         "</span>";
}

// "Button2Click → Image3, mirrored top to bottom", as every output names a copy.
std::string copyName(const PageRow& row) {
  if (row.target.empty()) return row.handler;
  const CopyCase* copy = CopyOf(row.handler);
  return row.handler + " \u2192 " + row.target + (copy != nullptr ? ", " + CopyDoes(*copy) : "");
}

std::string rowTitle(const PageRow& row) {
  std::string title = row.engine + " \u00b7 " + copyName(row);
  if (!row.idiom.empty()) title += " \u00b7 " + row.idiom;
  if (!row.idiomName.empty()) title += " (" + row.idiomName + ")";
  return title;
}

std::string countText(const PageRow& row) {
  if (row.compared == 0) return "";
  return std::to_string(row.wrong) + " of " + std::to_string(row.compared);
}

std::string image(const PagePicture& picture, std::string_view what, int zoom, bool focusable) {
  std::string html =
      "<img class=\"pick\"" + attr("src", picture.file) +
      attr("width", std::to_string(picture.width * zoom)) +
      attr("height", std::to_string(picture.height * zoom)) +
      attr("alt", std::string(what) + ", " + std::to_string(picture.width) + " x " +
                      std::to_string(picture.height) + " pixels" +
                      (zoom > 1 ? ", magnified " + std::to_string(zoom) + "x" : "")) +
      attr("data-what", what);
  if (!picture.pixels.empty()) html += attr("data-pixels", picture.pixels);
  if (focusable) html += " tabindex=\"0\"";
  return html + ">";
}

struct Shown {
  std::string_view label;
  const PagePicture* picture;
};

std::vector<Shown> shownOf(const PageRow& row) {
  std::vector<Shown> shown;
  if (row.expected) shown.push_back({"expected", &*row.expected});
  if (row.actual) shown.push_back({"actual", &*row.actual});
  if (row.diff) shown.push_back({"difference", &*row.diff});
  return shown;
}

// The row's pictures side by side at 1:1, then magnified one above the other in a box of their
// own that scrolls sideways, so that a column of pixels lines up in all of them and a shift of
// one pixel shows as a step.
std::string pictures(const PageRow& row) {
  const std::vector<Shown> shown = shownOf(row);
  if (shown.empty()) return "";
  const std::string about = row.target + " (" + row.engine + " " + row.handler + ")";
  std::string html = "<div class=\"box\"><div class=\"pics\">";
  int zoom = kGridZoom;
  for (const Shown& s : shown) {
    const std::string what = std::string(s.label) + " " + about;
    html += "<figure>" + image(*s.picture, what, 1, true) + "<figcaption>" + std::string(s.label) +
            ", 1:1</figcaption></figure>";
    zoom = std::min(zoom, zoomOf(*s.picture));
  }
  html += "</div></div>";
  if (zoom == 0) return html + "<p>Too large to magnify here; open the pictures.</p>";
  html += "<div class=\"box\" role=\"region\" tabindex=\"0\"" +
          attr("aria-label", about + ", magnified " + std::to_string(zoom) + "x") +
          "><div class=\"zoom\">";
  for (const Shown& s : shown) {
    const std::string what = std::string(s.label) + " " + about;
    const std::string img = image(*s.picture, what, zoom, false);
    html += "<figure><figcaption>" + std::string(s.label) + ", " + std::to_string(zoom) +
            "x</figcaption>" +
            (zoom == kGridZoom ? "<span class=\"grid\">" + img + "</span>" : img) + "</figure>";
  }
  return html + "</div></div>";
}

std::string rowId(std::size_t section, std::size_t row) {
  return "p" + std::to_string(section + 1) + "-r" + std::to_string(row + 1);
}

std::string summaryRow(const PageRow& row, const std::string& id) {
  std::string html = "<tr" + attr("data-engine", row.engine) + attr("data-handler", row.handler) +
                     attr("data-target", row.target) + attr("data-idiom", row.idiom) +
                     attr("data-class", row.result.key) + ">";
  html += "<th scope=\"row\">" + HtmlEscaped(row.engine) + "</th>";
  html += "<td class=\"what\" data-label=\"copy\"><a href=\"#" + id + "\">" +
          HtmlEscaped(copyName(row)) + "</a></td>";
  html += "<td class=\"idiom\" data-label=\"idiom\">" + HtmlEscaped(row.idiom) +
          (row.idiomName.empty() ? "" : " <small>" + HtmlEscaped(row.idiomName) + "</small>") +
          "</td>";
  html += "<td data-label=\"class\">" + badge(row.result) + "</td>";
  html += "<td class=\"num\" data-label=\"wrong pixels\">" + HtmlEscaped(countText(row)) + "</td>";
  // The recipe's call is what a reader came for; the natural calls are below, with the pictures.
  std::string call = row.idiom != "recipe" ? "" : "<code>" + HtmlEscaped(row.call) + "</code>";
  if (!row.message.empty()) call += (call.empty() ? "" : " ") + HtmlEscaped(row.message);
  html += "<td class=\"call\" data-label=\"recipe or reason\">" + call + "</td></tr>\n";
  return html;
}

std::string summary(const PageSection& section, std::size_t index) {
  // In a box that scrolls, should a long call not break: the page itself never scrolls sideways.
  std::string html =
      "<div class=\"box\"><table class=\"summary stack\"" +
      attr("id", "summary-" + std::to_string(index + 1)) + "><caption>" +
      HtmlEscaped(section.title) + "</caption>\n<thead><tr>" +
      "<th scope=\"col\">engine</th><th scope=\"col\">copy</th><th scope=\"col\">idiom</th>"
      "<th scope=\"col\">class</th><th scope=\"col\">wrong pixels</th>"
      "<th scope=\"col\">recipe or reason</th></tr></thead>\n<tbody>\n";
  for (std::size_t r = 0; r < section.rows.size(); ++r) {
    html += summaryRow(section.rows[r], rowId(index, r));
  }
  html += "</tbody></table></div>\n";
  for (const std::string& note : section.notes) html += "<p>" + HtmlEscaped(note) + "</p>\n";
  return html;
}

std::string copyDetails(const PageRow& row, const std::string& id) {
  std::string html = "<section class=\"copy\"" + attr("id", id) + "><h4>" + badge(row.result) +
                     " " + HtmlEscaped(rowTitle(row)) + "</h4>";
  if (!row.result.detail.empty()) html += "<p>" + HtmlEscaped(row.result.detail) + "</p>";
  if (!row.call.empty()) html += "<p><code>" + HtmlEscaped(row.call) + "</code></p>";
  if (!row.message.empty()) html += "<p>" + HtmlEscaped(row.message) + "</p>";
  if (row.compared > 0) {
    html += "<p>" + std::to_string(row.wrong) + " of " + std::to_string(row.compared) +
            " pixels differ from the platform's copy.</p>";
  }
  return html + pictures(row) + "</section>\n";
}

std::string factList(const std::vector<std::pair<std::string, std::string>>& facts) {
  std::string html = "<dl>";
  for (const auto& [label, value] : facts) {
    // A command line is shown as typed, in the program font.
    const bool code = label == "command line";
    html += "<dt>" + HtmlEscaped(label) + "</dt><dd>" + (code ? "<code>" : "") +
            HtmlEscaped(value) + (code ? "</code>" : "") + "</dd>";
  }
  return html + "</dl>\n";
}

std::string sectionFacts(const PageSection& section) {
  std::string html = "<h3>" + HtmlEscaped(section.title) + "</h3>\n";
  if (!section.error.empty()) {
    return html + "<p class=\"error\">Not used: " + HtmlEscaped(section.error) + "</p>\n";
  }
  html += factList(section.facts);
  if (section.source) {
    html += "<figure>" + image(*section.source, "source " + section.title, 1, true) +
            "<figcaption>the source picture, 1:1</figcaption></figure>\n";
  }
  return html;
}

std::string engineTable(const std::vector<PageEngine>& engines) {
  if (engines.empty()) return "";
  std::string html =
      "<table class=\"stack\"><caption>Engines</caption><thead><tr><th scope=\"col\">engine</th>"
      "<th scope=\"col\">version</th><th scope=\"col\">source format</th>"
      "<th scope=\"col\">here</th></tr></thead><tbody>\n";
  for (const PageEngine& engine : engines) {
    html += "<tr><th scope=\"row\">" + HtmlEscaped(engine.name) +
            "</th><td data-label=\"version\">" + HtmlEscaped(engine.version) +
            "</td><td data-label=\"source format\">" + HtmlEscaped(engine.format) +
            "</td><td data-label=\"here\">" + HtmlEscaped(engine.status) + "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

// Each class's count among `rows`, in the order of the classes.
std::map<std::string, int> classCounts(const std::vector<PageRow>& rows) {
  std::map<std::string, int> counts;
  for (const PageRow& row : rows) ++counts[row.result.key];
  return counts;
}

// A run of many pictures: a line for each, its classes counted, linking to its table.
std::string overviewRow(const PageSection& section, std::size_t s) {
  std::string html = "<tr><th scope=\"row\">";
  if (section.error.empty()) {
    html += "<a href=\"#summary-" + std::to_string(s + 1) + "\">" + HtmlEscaped(section.title) +
            "</a></th><td data-label=\"copies\">";
    for (const auto& [key, count] : classCounts(section.rows)) {
      html += badge({key, key + " " + std::to_string(count)}) + " ";
    }
  } else {
    html += HtmlEscaped(section.title) + "</th><td data-label=\"copies\">" +
            badge({"unavailable", "not used"}) + " " + HtmlEscaped(section.error);
  }
  return html + "</td></tr>\n";
}

std::string summaryPart(const PageSection& section, std::size_t s) {
  if (section.error.empty()) return summary(section, s);
  return "<p class=\"error\"><strong>" + HtmlEscaped(section.title) +
         "</strong>: not used: " + HtmlEscaped(section.error) + "</p>\n";
}

std::string copiesPart(const PageSection& section, std::size_t s) {
  if (section.rows.empty()) return "";
  std::string html = "<h3>" + HtmlEscaped(section.title) + "</h3>\n";
  for (std::size_t r = 0; r < section.rows.size(); ++r) {
    html += copyDetails(section.rows[r], rowId(s, r));
  }
  return html;
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  return MarkupEscaped(MessageLine(text));
}

void PageTally::Add(const PageSection& section) {
  ++sections;
  unused += !section.error.empty();
  for (const PageRow& row : section.rows) {
    ++counts[row.result.key];
    ++rows;
  }
}

std::string PageTally::Text() const {
  std::string text = std::to_string(sections) + (sections == 1 ? " picture, " : " pictures, ") +
                     std::to_string(rows) + (rows == 1 ? " copy" : " copies");
  if (unused > 0) text += " (" + std::to_string(unused) + " not used)";
  for (const auto& [key, count] : counts) text += "; " + key + " " + std::to_string(count);
  return text;
}

std::string SectionPart(PagePart part, const PageSection& section, std::size_t index) {
  switch (part) {
    case PagePart::Overview:
      return overviewRow(section, index);
    case PagePart::Summary:
      return summaryPart(section, index);
    case PagePart::Copies:
      return copiesPart(section, index);
    case PagePart::Pictures:
      return sectionFacts(section);
  }
  return "";
}

void WritePage(const PageRun& run, const PageTally& tally, const PageWriter& put,
               const std::function<void(PagePart)>& parts) {
  put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>stretchblt-check report</title>\n<style>\n");
  put(pageFile("page.css"));
  put("</style>\n</head>\n<body>\n<main>\n<h1>stretchblt-check report</h1>\n");
  put("<p class=\"lead\">" + HtmlEscaped(tally.Text()) +
      ". Each copy is judged pixel by pixel against the platform's rule. Hover or focus a "
      "picture to read a pixel.</p>\n");
  put("<section id=\"summary\">\n<h2>Summary</h2>\n");
  if (tally.sections >= 2) {
    put("<table class=\"overview stack\"><caption>Pictures</caption><thead><tr>"
        "<th scope=\"col\">picture</th><th scope=\"col\">copies by class</th></tr></thead>"
        "<tbody>\n");
    parts(PagePart::Overview);
    put("</tbody></table>\n");
  }
  parts(PagePart::Summary);
  put("</section>\n<h2>Copies</h2>\n");
  parts(PagePart::Copies);
  put("<h2>Pictures</h2>\n");
  parts(PagePart::Pictures);
  put("<h2>Run</h2>\n" + factList(run.facts) + engineTable(run.engines));
  put("</main>\n<p id=\"readout\" aria-live=\"polite\" hidden></p>\n<script>\n");
  put(pageFile("page.js"));
  put("</script>\n</body>\n</html>\n");
}

std::string HtmlPage(const PageRun& run, std::span<const PageSection> sections) {
  PageTally tally;
  for (const PageSection& section : sections) tally.Add(section);
  std::string html;
  const PageWriter put = [&html](std::string_view text) { html += text; };
  WritePage(run, tally, put, [&](PagePart part) {
    for (std::size_t s = 0; s < sections.size(); ++s) html += SectionPart(part, sections[s], s);
  });
  return html;
}

}  // namespace check
