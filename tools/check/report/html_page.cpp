#include "check/report/html_page.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "check/base/printable.h"
#include "check/report/map_plot.h"
#include "check/report/page_copies.h"
#include "check/report/page_files.h"
#include "check/report/page_pictures.h"

namespace check {

namespace {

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

std::string badge(std::string_view key, std::string_view words) {
  return "<span class=\"badge b-" + HtmlEscaped(key) + "\">" + HtmlEscaped(words) + "</span>";
}

std::string badge(const PageClass& result) {
  return badge(result.key, result.words);
}

std::string copyName(const PageRow& row) {
  std::string name = row.target.empty() ? row.handler : row.handler + " \u2192 " + row.target;
  return row.what.empty() ? name : name + ", " + row.what;
}

std::string copyId(std::size_t section, std::size_t copy) {
  return "c" + std::to_string(section + 1) + "-" + std::to_string(copy + 1);
}

// What the matrix's cell says below its badge: the shift, and whether a recipe mends it.
std::string cellWords(const PageCopy& copy, const PageRow& lead) {
  std::string words = lead.result.detail;
  const std::string mended = copy.verdict == "mended"                              ? "recipe"
                             : copy.verdict == "failed" && lead.engine != "window" ? "no recipe"
                                                                                   : "";
  if (!mended.empty()) words += (words.empty() ? "" : ", ") + mended;
  return words;
}

std::string matrixCell(const PageSection& section, const PageCopy& copy, const std::string& id,
                       std::size_t columns) {
  const PageRow& lead = section.rows[copy.lead];
  if (copy.column == kWholeEngine) {
    return "<td class=\"v-unavailable\"" + attr("colspan", std::to_string(columns)) + ">" +
           badge(lead.result) + " <small>" + HtmlEscaped(lead.message) + "</small></td>";
  }
  const std::string words = cellWords(copy, lead);
  return "<td class=\"v-" + copy.verdict + "\"" + attr("data-label", lead.target) + "><a href=\"#" +
         id + "\">" + badge(lead.result) +
         (words.empty() ? "" : "<small>" + HtmlEscaped(words) + "</small>") + "</a></td>";
}

std::string matrixHead(const PageCopies& copies) {
  std::string html = "<thead><tr><th scope=\"col\">engine</th>";
  for (const PageColumn& column : copies.columns) {
    html += "<th scope=\"col\">" + HtmlEscaped(column.target) + "<small>" +
            HtmlEscaped(column.handler + (column.what.empty() ? "" : ", " + column.what)) +
            "</small></th>";
  }
  return html + "</tr></thead>\n";
}

// Engine rows, copy columns: each cell the lead row's class, linked to the copy below.
std::string matrix(const PageSection& section, std::size_t s) {
  const PageCopies copies = CopiesOf(section);
  std::string html = "<div class=\"box\"><table class=\"matrix stack\"" +
                     attr("id", "m" + std::to_string(s + 1)) + "><caption>" +
                     HtmlEscaped(section.title) + "</caption>\n" + matrixHead(copies) + "<tbody>\n";
  for (const std::string& engine : copies.engines) {
    html +=
        "<tr" + attr("data-engine", engine) + "><th scope=\"row\">" + HtmlEscaped(engine) + "</th>";
    std::vector<std::string> cells(copies.columns.size(), "<td></td>");
    for (std::size_t c = 0; c < copies.copies.size(); ++c) {
      const PageCopy& copy = copies.copies[c];
      if (copy.engine != engine) continue;
      const std::string cell = matrixCell(section, copy, copyId(s, c), copies.columns.size());
      if (copy.column == kWholeEngine) {
        cells.assign(1, cell);
      } else {
        cells[copy.column] = cell;
      }
    }
    for (const std::string& cell : cells) html += cell;
    html += "</tr>\n";
  }
  html += "</tbody></table></div>\n";
  for (const std::string& note : section.notes) html += "<p>" + HtmlEscaped(note) + "</p>\n";
  return html;
}

std::string countText(const PageRow& row) {
  if (row.compared == 0 || row.wrong == 0) return "";
  return " \u00b7 " + std::to_string(row.wrong) + " of " + std::to_string(row.compared) +
         " pixels differ";
}

// The pictures of a section's wrong rows shown so far, by their expected and actual files: a
// row whose copy is the same picture as one shown (engines that agree) links to it instead.
struct ShownLooks {
  std::size_t section = 0;
  std::map<std::string, std::pair<std::string, std::string>> first;  // files -> id, whose

  std::string Of(const PageRow& row, const std::string& beside) {
    if (!row.expected || !row.actual) return RowPictures(row, beside);
    const std::string key = row.expected->file + "\n" + row.actual->file;
    const std::string id =
        "l" + std::to_string(section + 1) + "-" + std::to_string(first.size() + 1);
    const auto [at, added] = first.try_emplace(
        key, id, row.engine + "'s " + (row.idiom.empty() ? "" : row.idiom + " ") + "row");
    if (added) return "<div" + attr("id", id) + ">" + RowPictures(row, beside) + "</div>";
    return "<p>The same picture as <a href=\"#" + at->second.first + "\">" +
           HtmlEscaped(at->second.second) + "</a>.</p>" +
           (beside.empty() ? "" : "<div class=\"look\">" + beside + "</div>");
  }
};

// One row of a copy: its idiom, class and call, and its pictures when it is wrong; in a copy
// that is right (folded), the picture it made, which is the expected one.
std::string copyRow(const PageRow& row, ShownLooks& looks, bool folded) {
  std::string html =
      "<div class=\"row\"" + (row.idiom.empty() ? "" : attr("data-idiom", row.idiom)) + "><p>";
  if (!row.idiom.empty()) {
    html +=
        HtmlEscaped(row.idiom + (row.idiomName.empty() ? "" : " (" + row.idiomName + ")")) + " ";
  }
  html += badge(row.result) +
          (row.result.detail.empty() ? "" : " " + HtmlEscaped(row.result.detail)) +
          HtmlEscaped(countText(row)) + "</p>";
  // A call of several lines (a shader's source after the draw) keeps them, to paste.
  if (row.call.find('\n') != std::string::npos) {
    html += "<pre><code>";
    for (std::size_t from = 0; from < row.call.size();) {
      const std::size_t end = std::min(row.call.find('\n', from), row.call.size());
      html += HtmlEscaped(std::string_view(row.call).substr(from, end - from)) + "\n";
      from = end + 1;
    }
    html += "</code></pre>";
  } else if (!row.call.empty()) {
    html += "<p><code>" + HtmlEscaped(row.call) + "</code></p>";
  }
  if (!row.message.empty()) html += "<p>" + HtmlEscaped(row.message) + "</p>";
  if (!row.probe.empty()) html += "<p class=\"probe\">probe: " + HtmlEscaped(row.probe) + "</p>";
  // The plots sit beside the row's pictures, the close-up of a wrong row among them.
  const std::string plots =
      row.plot ? MapPlotsFigure(*row.plot, row.engine + " " + row.target) : "";
  if (row.result.key != "right") {
    html += looks.Of(row, plots);
  } else {
    const std::string actual =
        folded && row.actual
            ? "<figure>" +
                  PictureImage(*row.actual, "actual " + row.engine + " " + row.target, 1, true) +
                  "<figcaption>actual, as expected, 1:1</figcaption></figure>"
            : "";
    html += plots.empty() ? actual : "<div class=\"look\">" + actual + plots + "</div>";
  }
  return html + "</div>";
}

// A copy folded when it is right, open when anything in it is not.
std::string copyDetails(const PageSection& section, const PageCopy& copy, const std::string& id,
                        ShownLooks& looks) {
  const PageRow& lead = section.rows[copy.lead];
  std::string html = "<details class=\"copy\"" + attr("id", id) +
                     (copy.verdict == "right" ? "" : " open") + "><summary>" +
                     badge(copy.verdict, copy.verdict) + " " +
                     HtmlEscaped(copy.engine + " \u00b7 " + copyName(lead)) + "</summary>";
  for (const std::size_t r : copy.rows) {
    html += copyRow(section.rows[r], looks, copy.verdict == "right");
  }
  return html + "</details>\n";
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
    html += "<figure>" + PictureImage(*section.source, "source " + section.title, 1, true) +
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

// Each verdict's count among a section's copies, in the order of the verdicts' names.
std::map<std::string, int> verdictCounts(const PageSection& section) {
  std::map<std::string, int> counts;
  for (const PageCopy& copy : CopiesOf(section).copies) ++counts[copy.verdict];
  return counts;
}

// A run of many pictures: a line for each, its copies counted by verdict, linking to its matrix.
std::string overviewRow(const PageSection& section, std::size_t s) {
  std::string html = "<tr><th scope=\"row\">";
  if (section.error.empty()) {
    html += "<a href=\"#m" + std::to_string(s + 1) + "\">" + HtmlEscaped(section.title) +
            "</a></th><td data-label=\"copies\">";
    for (const auto& [key, count] : verdictCounts(section)) {
      html += badge(key, key + " " + std::to_string(count)) + " ";
    }
  } else {
    html += HtmlEscaped(section.title) + "</th><td data-label=\"copies\">" +
            badge("unavailable", "not used") + " " + HtmlEscaped(section.error);
  }
  return html + "</td></tr>\n";
}

std::string matrixPart(const PageSection& section, std::size_t s) {
  if (section.error.empty()) return matrix(section, s);
  return "<p class=\"error\"><strong>" + HtmlEscaped(section.title) +
         "</strong>: not used: " + HtmlEscaped(section.error) + "</p>\n";
}

std::string copiesPart(const PageSection& section, std::size_t s) {
  if (section.rows.empty()) return "";
  const PageCopies copies = CopiesOf(section);
  ShownLooks looks{.section = s, .first = {}};
  std::string html = "<h3>" + HtmlEscaped(section.title) + "</h3>\n";
  for (std::size_t c = 0; c < copies.copies.size(); ++c) {
    html += copyDetails(section, copies.copies[c], copyId(s, c), looks);
  }
  return html;
}

std::string verdictLine(const PageRun& run) {
  if (!run.verdict) return "";
  const PageVerdict& verdict = *run.verdict;
  return "<p class=\"verdict v-" + HtmlEscaped(verdict.word) + "\">Verdict: <strong>" +
         HtmlEscaped(verdict.word) + "</strong> \u00b7 exit status " +
         std::to_string(verdict.status) + "</p>\n";
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  return MarkupEscaped(MessageLine(text));
}

void PageTally::Add(const PageSection& section) {
  ++sections;
  unused += !section.error.empty();
  for (const auto& [verdict, count] : verdictCounts(section)) {
    counts[verdict] += count;
    copies += static_cast<std::size_t>(count);
  }
}

std::string PageTally::Text() const {
  std::string text = std::to_string(sections) + (sections == 1 ? " picture" : " pictures");
  if (unused > 0) text += " (" + std::to_string(unused) + " of them not used)";
  text += "; " + std::to_string(copies) + (copies == 1 ? " copy" : " copies");
  const char* separator = ": ";
  for (const auto& [key, count] : counts) {
    text += separator + key + " " + std::to_string(count);
    separator = ", ";
  }
  return text;
}

std::string SectionPart(PagePart part, const PageSection& section, std::size_t index) {
  switch (part) {
    case PagePart::Overview:
      return overviewRow(section, index);
    case PagePart::Matrix:
      return matrixPart(section, index);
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
  put("</style>\n</head>\n<body>\n");
  put(OverlayFilters());
  put(MapPlotMarks());
  put("<main>\n<h1>stretchblt-check report</h1>\n" + verdictLine(run));
  put("<p class=\"lead\">" + HtmlEscaped(tally.Text()) +
      ". Each copy is judged pixel by pixel against the platform's rule; mended: a recipe is "
      "right where the natural call is not. Hover or focus a picture to read a pixel.</p>\n");
  put("<section id=\"summary\">\n");
  if (tally.sections >= 2) {
    put("<table class=\"overview stack\"><caption>Pictures</caption><thead><tr>"
        "<th scope=\"col\">picture</th><th scope=\"col\">copies by verdict</th></tr></thead>"
        "<tbody>\n");
    parts(PagePart::Overview);
    put("</tbody></table>\n");
  }
  parts(PagePart::Matrix);
  put("</section>\n<h2>Copies</h2>\n<p>Where a copy is wrong: its pictures at 1:1, and a "
      "close-up of where it first differs, 8 times as large: expected directly above actual, "
      "then both at once, the expected in magenta and the actual in green, grey where they "
      "agree.</p>\n");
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
