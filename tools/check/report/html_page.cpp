#include "check/report/html_page.h"

#include <algorithm>
#include <map>

#include "check/base/printable.h"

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

// Colours from the Okabe-Ito set, pale so that black text reads on them, told apart also by
// their border and their symbol; the class is always spelt out as well.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light; --ink: #1a1a1a; --line: #c8c8c8; --soft: #f4f4f2; }
* { box-sizing: border-box; }
body { font: 15px/1.45 system-ui, "DejaVu Sans", "Liberation Sans", sans-serif; color: var(--ink);
  background: #fff; margin: 0 auto; max-width: 84rem; padding: 0 1rem 4rem; }
h1 { font-size: 1.5rem; margin: 1rem 0 .25rem; }
h2 { font-size: 1.25rem; margin: 2rem 0 .5rem; border-bottom: 2px solid var(--line); }
h3 { font-size: 1.1rem; margin: 1.5rem 0 .5rem; }
h4 { font-size: 1rem; margin: 0 0 .4rem; font-weight: 600; }
a { color: #0b57a4; }
code { font: 13px/1.4 "DejaVu Sans Mono", "Liberation Mono", monospace; overflow-wrap: break-word; }
.lead { margin: 0 0 1rem; color: #444; }
table { border-collapse: collapse; margin: .5rem 0 1rem; }
caption { text-align: left; font-weight: 600; padding: .25rem 0; }
th, td { text-align: left; vertical-align: top; padding: .3rem .6rem; border-bottom: 1px solid var(--line); }
thead th { background: var(--soft); border-bottom: 2px solid #999; }
td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.summary td.call { min-width: 12rem; max-width: 44rem; }
.summary td.idiom { max-width: 11rem; }
.summary .idiom small { display: block; color: #555; }
@media (min-width: 80rem) { .summary td.what { white-space: nowrap; } }
.badge { display: inline-block; padding: 0 .45rem; border-radius: .7rem; border: 2px solid;
  font-weight: 600; font-size: 13px; white-space: nowrap; }
.badge::before { margin-right: .3rem; }
.b-right { background: #d4efe5; border-color: #009e73; }
.b-right::before { content: "\2713"; }
.b-shifted { background: #fbe7c0; border-color: #e69f00; border-style: dashed; }
.b-shifted::before { content: "\2194"; }
.b-wrong-mirror { background: #f3dcea; border-color: #cc79a7; border-style: dotted; }
.b-wrong-mirror::before { content: "\21c4"; }
.b-filtered { background: #dcedf9; border-color: #56b4e9; border-style: dashed; }
.b-filtered::before { content: "\2248"; }
.b-wrong { background: #f6d5c2; border-color: #d55e00; border-width: 3px; }
.b-wrong::before { content: "\2717"; }
.b-refused { background: #e4e4e4; border-color: #555; }
.b-refused::before { content: "\2298"; }
.b-unavailable { background: #fff; border-color: #999; border-style: dotted; color: #444; }
.b-unavailable::before { content: "\2013"; }
.copy { border-top: 1px solid var(--line); padding: .75rem 0 1rem; }
.copy p { margin: .2rem 0 .5rem; }
.pics { display: flex; flex-wrap: wrap; gap: .5rem 1.25rem; align-items: flex-start; }
.box { overflow-x: auto; max-width: 100%; }
.zoom { display: grid; gap: .4rem; width: max-content; margin-top: .5rem; padding-bottom: .4rem; }
.zoom figcaption { position: sticky; left: 0; width: max-content; padding-right: .5rem; background: #fff; }
figure { margin: 0; }
figcaption { font-size: 13px; color: #444; }
figure img { display: block; box-sizing: content-box; border: 1px solid #999; max-width: none; }
.zoom img { image-rendering: pixelated; }
.grid { position: relative; display: inline-block; line-height: 0; }
.grid::after { content: ""; position: absolute; inset: 1px; pointer-events: none;
  background-image: linear-gradient(to right, rgba(0,0,0,.13) 1px, transparent 1px),
    linear-gradient(to bottom, rgba(0,0,0,.13) 1px, transparent 1px);
  background-size: 8px 8px; }
img.pick:focus { outline: 3px solid #0b57a4; outline-offset: 2px; }
dl { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: .2rem 1rem; margin: .5rem 0; }
dt { font-weight: 600; }
dd, dd code { margin: 0; }
/* Names from outside (a long path) break anywhere rather than widen the page. */
p, h1, h2, h3, h4, caption, figcaption, dd, dd code, .overview th { overflow-wrap: anywhere; }
.error { border-left: 4px solid #d55e00; padding-left: .6rem; }
#readout { position: fixed; left: 0; right: 0; bottom: 0; margin: 0; padding: .4rem 1rem;
  background: #1a1a1a; color: #fff; font: 14px/1.4 "DejaVu Sans Mono", monospace; }
@media (max-width: 64rem) {
  body { padding: 0 .6rem 4rem; }
  .stack, .stack tbody, .stack tr, .stack th, .stack td { display: block; }
  .stack thead { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); }
  .stack tr { border-bottom: 2px solid var(--line); padding: .3rem 0; }
  .stack th, .stack td { border: 0; padding: .1rem 0; }
  .stack td[data-label]::before { content: attr(data-label) ": "; color: #555; }
  .stack td:empty { display: none; }
  .stack caption { display: block; }
  .stack td.num { text-align: left; }
  .summary td.call, .summary td.idiom { min-width: 0; max-width: none; }
  .summary .idiom small { display: inline; }
  dl { grid-template-columns: 1fr; }
  dd { margin-bottom: .3rem; }
}
)";

// Hovering or focusing a picture shows its pixel's coordinates; its values come from the
// script beside the picture, loaded when it is first looked at (a page opened from disk may
// not read its pictures' pixels, but it may load a script beside it). Arrow keys move the
// pixel of a focused picture, by 10 with Shift.
constexpr std::string_view kScript = R"(
(function () {
  'use strict';
  var rows = {}, asked = {}, readout = document.getElementById('readout'), last = null;
  function hex(n) { return (n < 16 ? '0' : '') + n.toString(16).toUpperCase(); }
  window.stretchbltPixels = function (file, base64) {
    rows[file] = atob(base64);
    if (last && last.img.getAttribute('src') === file) show(last.img, last.x, last.y);
  };
  function load(img) {
    var file = img.getAttribute('data-pixels');
    if (!file || asked[file]) return;
    asked[file] = true;
    var script = document.createElement('script');
    script.src = file;
    document.head.appendChild(script);
  }
  function show(img, x, y) {
    var w = img.naturalWidth, h = img.naturalHeight;
    x = Math.max(0, Math.min(w - 1, x));
    y = Math.max(0, Math.min(h - 1, y));
    last = { img: img, x: x, y: y };
    var text = img.getAttribute('data-what') + ': x ' + x + ', y ' + y;
    var bytes = rows[img.getAttribute('src')];
    if (bytes) {
      var i = (y * w + x) * 3, r = bytes.charCodeAt(i), g = bytes.charCodeAt(i + 1),
          b = bytes.charCodeAt(i + 2);
      text += ': #' + hex(r) + hex(g) + hex(b) + ' (R ' + r + ', G ' + g + ', B ' + b + ')';
    }
    readout.textContent = text;
    readout.hidden = false;
  }
  function picked(target) {
    return target && target.classList && target.classList.contains('pick') ? target : null;
  }
  document.addEventListener('mousemove', function (event) {
    var img = picked(event.target);
    if (!img) return;
    var box = img.getBoundingClientRect();
    load(img);
    show(img, Math.floor((event.clientX - box.left - img.clientLeft) * img.naturalWidth / img.clientWidth),
         Math.floor((event.clientY - box.top - img.clientTop) * img.naturalHeight / img.clientHeight));
  });
  document.addEventListener('focusin', function (event) {
    var img = picked(event.target);
    if (!img) return;
    load(img);
    show(img, last && last.img === img ? last.x : 0, last && last.img === img ? last.y : 0);
  });
  var steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  document.addEventListener('keydown', function (event) {
    var img = picked(document.activeElement), step = steps[event.key];
    if (!img || !step || !last || last.img !== img) return;
    var by = event.shiftKey ? 10 : 1;
    show(img, last.x + step[0] * by, last.y + step[1] * by);
    event.preventDefault();
  });
})();
)";

std::string attr(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlEscaped(value) + "\"";
}

std::string badge(const PageClass& result) {
  return "<span class=\"badge b-" + HtmlEscaped(result.key) + "\">" + HtmlEscaped(result.words) +
         "</span>";
}

std::string copyName(const PageRow& row) {
  if (row.target.empty()) return row.handler;
  return row.handler + " \u2192 " + row.target;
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
std::string overview(std::span<const PageSection> sections) {
  if (sections.size() < 2) return "";
  std::string html =
      "<table class=\"overview stack\"><caption>Pictures</caption><thead><tr>"
      "<th scope=\"col\">picture</th><th scope=\"col\">copies by class</th></tr></thead>"
      "<tbody>\n";
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const PageSection& section = sections[s];
    html += "<tr><th scope=\"row\">";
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
    html += "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

std::string tally(std::span<const PageSection> sections) {
  std::map<std::string, int> counts;
  std::size_t rows = 0;
  std::size_t unused = 0;
  for (const PageSection& section : sections) {
    unused += !section.error.empty();
    for (const PageRow& row : section.rows) {
      ++counts[row.result.key];
      ++rows;
    }
  }
  std::string text = std::to_string(sections.size()) +
                     (sections.size() == 1 ? " picture, " : " pictures, ") + std::to_string(rows) +
                     (rows == 1 ? " copy" : " copies");
  if (unused > 0) text += " (" + std::to_string(unused) + " not used)";
  for (const auto& [key, count] : counts) text += "; " + key + " " + std::to_string(count);
  return text;
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  return MarkupEscaped(ValidUtf8(text));
}

std::string HtmlPage(const PageRun& run, std::span<const PageSection> sections) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>stretchblt-check report</title>\n<style>" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n<main>\n<h1>stretchblt-check report</h1>\n";
  html += "<p class=\"lead\">" + HtmlEscaped(tally(sections)) +
          ". Each copy is judged pixel by pixel against the platform's rule. Hover or focus a "
          "picture to read a pixel.</p>\n";
  html += "<section id=\"summary\">\n<h2>Summary</h2>\n" + overview(sections);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (!sections[s].error.empty()) {
      html += "<p class=\"error\"><strong>" + HtmlEscaped(sections[s].title) +
              "</strong>: not used: " + HtmlEscaped(sections[s].error) + "</p>\n";
    } else {
      html += summary(sections[s], s);
    }
  }
  html += "</section>\n<h2>Copies</h2>\n";
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (sections[s].rows.empty()) continue;
    html += "<h3>" + HtmlEscaped(sections[s].title) + "</h3>\n";
    for (std::size_t r = 0; r < sections[s].rows.size(); ++r) {
      html += copyDetails(sections[s].rows[r], rowId(s, r));
    }
  }
  html += "<h2>Pictures</h2>\n";
  for (const PageSection& section : sections) html += sectionFacts(section);
  html += "<h2>Run</h2>\n" + factList(run.facts) + engineTable(run.engines);
  html += "</main>\n<p id=\"readout\" aria-live=\"polite\" hidden></p>\n<script>" +
          std::string(kScript) + "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace check
