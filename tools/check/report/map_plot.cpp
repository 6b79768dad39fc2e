#include "check/report/map_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "check/report/html_page.h"

namespace check {

namespace {

// The plot's frame in the SVG's own units, which it is shown at: the maps' area, the labels
// left of and under it.
constexpr double kWidth = 250, kHeight = 152;
constexpr double kLeft = 40, kRight = 244, kTop = 8, kBottom = 116;
constexpr std::size_t kListed = 3;  // mismatches named in the marks' title

// `command` and then v to a tenth of a unit, the ".0" left out: a plot has thousands of them,
// so no printf.
void put(std::string& out, std::string_view command, double v) {
  out += command;
  long long tenths = std::llround(v * 10);
  if (tenths < 0) out += '-';
  tenths = std::llabs(tenths);
  out += std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
  }
}

std::string num(double v) {
  std::string s;
  put(s, "", v);
  return s;
}

std::string attr(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlEscaped(value) + "\"";
}

// Destination index i's left edge, source index s's middle.
struct Scale {
  const AxisRuns& r;
  double x(int i) const {
    return kLeft + (i - r.destFirst) * (kRight - kLeft) / (r.destLast + 1 - r.destFirst);
  }
  double y(int s) const {
    return kBottom - (s + 0.5 - r.sourceLow) * (kBottom - kTop) / (r.sourceHigh + 1 - r.sourceLow);
  }
};

// The map's staircase: across each run at its source, up or down to the next where it follows
// on, a new stroke after a gap.
std::string steps(const std::vector<MapRun>& runs, const Scale& at) {
  std::string d;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const MapRun& r = runs[k];
    if (k > 0 && runs[k - 1].last + 1 == r.first) {
      put(d, "V", at.y(r.source));
    } else {
      put(d, "M", at.x(r.first));
      put(d, " ", at.y(r.source));
    }
    put(d, "H", at.x(r.last + 1));
  }
  return d;
}

// The points of a cross at the engine's source and of a ring on the axis where it writes
// nothing (MapPlotMarks draws one at each), and a bar under the axis as wide as the
// mismatches that follow on, at least a unit.
struct Marks {
  std::string crosses, rings, bars;
};

void point(std::string& d, double x, double y) {
  put(d, d.empty() ? "M" : " ", x);
  put(d, " ", y);
}

Marks marks(const std::vector<MapRun>& runs, const Scale& at) {
  Marks m;
  double barEnd = -1;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const MapRun& r = runs[k];
    const double from = at.x(r.first), to = std::max(at.x(r.last + 1), from + 1);
    if (k == 0 || runs[k - 1].last + 1 != r.first) {
      if (barEnd >= 0) put(m.bars, "H", barEnd);
      put(m.bars, "M", from);
      put(m.bars, " ", kBottom + 4);
    }
    barEnd = to;
    const double mid = (from + to) / 2;
    if (r.source == kNoSource) {
      point(m.rings, mid, kBottom);
    } else {
      point(m.crosses, mid, at.y(r.source));
    }
  }
  if (barEnd >= 0) put(m.bars, "H", barEnd);
  // A last vertex on the last point, so that a path of one point has one to mark.
  for (std::string* d : {&m.crosses, &m.rings}) {
    if (!d->empty()) *d += "h0";
  }
  return m;
}

std::string source(int s) {
  return s == kNoSource ? "none" : std::to_string(s);
}

std::string marksTitle(const AxisRuns& runs, std::string_view axis) {
  int count = 0;
  for (const MapRun& r : runs.mismatches) count += r.last - r.first + 1;
  std::string what = axis == "x" ? "column" : "row";
  std::string title = runs.bucket == 1
                          ? std::to_string(count) + " " + what + (count == 1 ? "" : "s")
                          : "mismatching " + what + "s";
  title += " where the engine differs:";
  for (std::size_t k = 0; k < std::min(kListed, runs.mismatches.size()); ++k) {
    const MapRun& r = runs.mismatches[k];
    title += " " + std::to_string(r.first) +
             (r.last > r.first ? "-" + std::to_string(r.last) : "") + " -> " + source(r.source);
  }
  return title + (runs.mismatches.size() > kListed ? " ..." : "");
}

std::string text(double x, double y, std::string_view anchor, const std::string& words,
                 std::string_view extra = "") {
  return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\"" + std::string(extra) + ">" + HtmlEscaped(words) + "</text>";
}

std::string axes(const AxisRuns& r, std::string_view axis) {
  const std::string a(axis);
  const double middle = (kTop + kBottom) / 2;
  return "<path class=\"frame\" d=\"M" + num(kLeft) + " " + num(kTop) + "V" + num(kBottom) + "H" +
         num(kRight) + "\"/>" + text(kLeft, kBottom + 17, "start", std::to_string(r.destFirst)) +
         text(kRight, kBottom + 17, "end", std::to_string(r.destLast)) +
         text((kLeft + kRight) / 2, kBottom + 32, "middle", "destination " + a) +
         text(kLeft - 4, kBottom, "end", std::to_string(r.sourceLow)) +
         text(kLeft - 4, kTop + 8, "end", std::to_string(r.sourceHigh)) +
         text(14, middle, "middle", "source " + a,
              " transform=\"rotate(-90 14 " + num(middle) + ")\"");
}

std::string path(std::string_view cls, const std::string& d, const std::string& title = "") {
  if (d.empty()) return "";
  const std::string inner = title.empty() ? "" : "<title>" + HtmlEscaped(title) + "</title>";
  return "<path class=\"" + std::string(cls) + "\" d=\"" + d + "\">" + inner + "</path>";
}

}  // namespace

namespace {

// The plot's <svg> tag: its size, its name for a screen reader, and what page.js reads the
// indices under the pointer from.
std::string svgTag(const AxisRuns& runs, const std::string& axis, std::string_view about,
                   const std::string& label) {
  const auto pair = [](auto a, auto b) { return num(a) + " " + num(b); };
  return "<svg class=\"mapplot\" role=\"img\" viewBox=\"0 0 " + pair(kWidth, kHeight) +
         "\" width=\"" + num(kWidth) + "\" height=\"" + num(kHeight) + "\"" +
         attr("aria-label", label) + attr("data-axis", axis) + attr("data-about", about) +
         attr("data-dest", pair(runs.destFirst, runs.destLast)) +
         attr("data-source", pair(runs.sourceLow, runs.sourceHigh)) +
         attr("data-area", pair(kLeft, kTop) + " " + pair(kRight, kBottom)) + ">";
}

}  // namespace

std::string MapPlotSvg(const AxisRuns& runs, std::string_view axis, std::string_view about) {
  if (runs.empty()) return "";
  const Scale at{runs};
  const std::string a(axis);
  const std::string label =
      std::string(about) + ", " + (a == "x" ? "columns" : "rows") + ": destination " + a + " " +
      std::to_string(runs.destFirst) + "-" + std::to_string(runs.destLast) + " across, source " +
      a + " " + std::to_string(runs.sourceLow) + "-" + std::to_string(runs.sourceHigh) + " up";
  const Marks m = marks(runs.mismatches, at);
  const std::string title = runs.mismatches.empty() ? "" : marksTitle(runs, axis);
  return svgTag(runs, a, about, label) + "<title>" + HtmlEscaped(label) + "</title>" +
         axes(runs, axis) + path("platform", steps(runs.platform, at)) +
         path("engine", steps(runs.engine, at)) + path("bars", m.bars, title) +
         path("crosses", m.crosses, title) + path("rings", m.rings, title) + "</svg>";
}

std::string_view MapPlotMarks() {
  return "<svg class=\"filters\" aria-hidden=\"true\"><marker id=\"m-x\" viewBox=\"-4 -4 8 8\" "
         "markerWidth=\"8\" markerHeight=\"8\" markerUnits=\"userSpaceOnUse\"><path "
         "d=\"M-3-3L3 3M3-3L-3 3\" fill=\"none\" stroke=\"#d55e00\" stroke-width=\"1.6\"/></marker>"
         "<marker id=\"m-o\" viewBox=\"-4 -4 8 8\" markerWidth=\"8\" markerHeight=\"8\" "
         "markerUnits=\"userSpaceOnUse\"><circle r=\"3\" fill=\"#fff\" stroke=\"#d55e00\" "
         "stroke-width=\"1.6\"/></marker></svg>\n";
}

std::string MapPlotsFigure(const ProbePlot& plot, std::string_view about) {
  const std::string columns = MapPlotSvg(plot.columns, "x", about);
  const std::string rows = MapPlotSvg(plot.rows, "y", about);
  if (columns.empty() && rows.empty()) return "";
  std::string legend =
      "the index maps on the probe: the platform's a thick pale band, the engine's a dashed "
      "line; \u00d7 where the engine takes another source pixel, \u25cb where it writes nothing, "
      "each also a bar under the axis";
  for (const auto& [runs, what] : {std::pair{&plot.columns, "columns"}, {&plot.rows, "rows"}}) {
    if (runs->bucket > 1)
      legend += "; the " + std::string(what) + " drawn a step per " + std::to_string(runs->bucket) +
                " of them";
  }
  return "<figure class=\"maps\"><div class=\"plots\">" + columns + rows + "</div><figcaption>" +
         HtmlEscaped(legend) + "</figcaption></figure>";
}

}  // namespace check
