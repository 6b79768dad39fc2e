#include "check/report/page_matrix.h"

#include <algorithm>
#include <vector>

#include "check/report/page_copies.h"

namespace check {

namespace {

std::string badge(const PageClass& result) {
  return PageBadge(result.key, result.words);
}

// What a cell says below its badge: the shift, and whether a recipe mends it.
std::string cellWords(const PageCopy& copy, const PageRow& lead) {
  std::string words = lead.result.detail;
  const std::string mended = copy.verdict == "mended"                              ? "recipe"
                             : copy.verdict == "failed" && lead.engine != "window" ? "no recipe"
                                                                                   : "";
  if (!mended.empty()) words += (words.empty() ? "" : ", ") + mended;
  return words;
}

// A call's cell says the solver's state of its recipe where there is one (with --probe).
std::string callCellWords(const PageCopy& copy, const PageRow& lead) {
  if (lead.solved.empty()) return cellWords(copy, lead);
  const std::string state = lead.solved == "none"    ? "no recipe"
                            : lead.solved == "split" ? "split recipe"
                                                     : lead.solved;
  return lead.result.detail + (lead.result.detail.empty() ? "" : ", ") + state;
}

std::string linkedCell(const PageCopy& copy, const PageRow& lead, const std::string& id,
                       std::string_view label, const std::string& words) {
  return "<td class=\"v-" + copy.verdict + "\"" + HtmlAttribute("data-label", label) +
         "><a href=\"#" + id + "\">" + badge(lead.result) +
         (words.empty() ? "" : "<small>" + HtmlEscaped(words) + "</small>") + "</a></td>";
}

// An engine that cannot run here: one cell across `span` columns (or rows), why.
std::string unavailableCell(const PageRow& lead, std::string_view span, std::size_t count) {
  return "<td class=\"v-unavailable\"" + HtmlAttribute(span, std::to_string(count)) + ">" +
         badge(lead.result) + " <small>" + HtmlEscaped(lead.message) + "</small></td>";
}

// The columns and engines of one matrix: the window's copies, or the calls.
struct Part {
  std::vector<std::size_t> columns;  // into PageCopies::columns
  std::vector<std::string> engines;
};

// Whether each column is a call's (its copies' rows carry the call).
std::vector<bool> callColumns(const PageSection& section, const PageCopies& copies) {
  std::vector<bool> calls(copies.columns.size(), false);
  for (const PageCopy& copy : copies.copies) {
    if (copy.column != kWholeEngine && !section.rows[copy.lead].callText.empty()) {
      calls[copy.column] = true;
    }
  }
  return calls;
}

// The window's columns, or the calls', and the engines with a copy in them; an engine that
// cannot run here goes with the calls when there are calls.
Part partOf(const PageCopies& copies, const std::vector<bool>& calls, bool ofCalls, bool any) {
  Part part;
  for (std::size_t c = 0; c < copies.columns.size(); ++c) {
    if (calls[c] == ofCalls) part.columns.push_back(c);
  }
  for (const std::string& engine : copies.engines) {
    const auto in = [&](const PageCopy& copy) {
      if (copy.engine != engine) return false;
      if (copy.column == kWholeEngine) return ofCalls == any;
      return calls[copy.column] == ofCalls;
    };
    if (std::any_of(copies.copies.begin(), copies.copies.end(), in)) part.engines.push_back(engine);
  }
  return part;
}

std::string engineHead(const PageCopies& copies, const Part& part) {
  std::string html = "<thead><tr><th scope=\"col\">engine</th>";
  for (const std::size_t c : part.columns) {
    const PageColumn& column = copies.columns[c];
    html += "<th scope=\"col\">" + HtmlEscaped(column.target) + "<small>" +
            HtmlEscaped(column.handler + (column.what.empty() ? "" : ", " + column.what)) +
            "</small></th>";
  }
  return html + "</tr></thead>\n";
}

// Engine rows, copy columns.
std::string engineMatrix(const PageSection& section, std::size_t s, const PageCopies& copies,
                         const Part& part) {
  std::string html = "<div class=\"box\"><table class=\"matrix stack\"" +
                     HtmlAttribute("id", "m" + std::to_string(s + 1)) + "><caption>" +
                     HtmlEscaped(section.title) + "</caption>\n" + engineHead(copies, part) +
                     "<tbody>\n";
  for (const std::string& engine : part.engines) {
    html += "<tr" + HtmlAttribute("data-engine", engine) + "><th scope=\"row\">" +
            HtmlEscaped(engine) + "</th>";
    std::vector<std::string> cells(part.columns.size(), "<td></td>");
    for (std::size_t c = 0; c < copies.copies.size(); ++c) {
      const PageCopy& copy = copies.copies[c];
      if (copy.engine != engine) continue;
      const PageRow& lead = section.rows[copy.lead];
      if (copy.column == kWholeEngine) {
        cells.assign(1, unavailableCell(lead, "colspan", part.columns.size()));
        continue;
      }
      const auto at = std::find(part.columns.begin(), part.columns.end(), copy.column);
      if (at == part.columns.end()) continue;
      cells[static_cast<std::size_t>(at - part.columns.begin())] =
          linkedCell(copy, lead, PageCopyId(s, c), lead.target, cellWords(copy, lead));
    }
    for (const std::string& cell : cells) html += cell;
    html += "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

// `text` escaped, a line free to break after each comma and before an "@" (the numbers of a
// call, an engine's device), as a narrow column needs.
std::string breakable(std::string_view text) {
  std::string html;
  for (const char c : HtmlEscaped(text)) {
    if (c == '@') html += "<wbr>";
    html += c;
    if (c == ',') html += "<wbr>";
  }
  return html;
}

// A call's heading: its name, what it checks, and its numbers when its name is not them (an
// unnamed call's name is its numbers, without the mode it ran in).
std::string callHead(const PageRow& lead) {
  std::string html = "<th scope=\"row\">" + HtmlEscaped(lead.handler);
  if (!lead.callNote.empty()) html += "<small>" + HtmlEscaped(lead.callNote) + "</small>";
  if (!lead.callText.starts_with(lead.handler))
    html += "<code>" + breakable(lead.callText) + "</code>";
  return html + "</th>";
}

// The copy of `engine` in `column` (any engine's when empty), its index into copies.copies, or
// kWholeEngine when there is none.
std::size_t copyAt(const PageCopies& copies, std::string_view engine, std::size_t column) {
  for (std::size_t c = 0; c < copies.copies.size(); ++c) {
    const PageCopy& copy = copies.copies[c];
    if (engine.empty()
            ? copy.column == column
            : copy.engine == engine && (copy.column == column || copy.column == kWholeEngine)) {
      return c;
    }
  }
  return kWholeEngine;
}

// Call rows, engine columns; an engine that cannot run here is one cell down its column.
std::string callMatrix(const PageSection& section, std::size_t s, const PageCopies& copies,
                       const Part& part, bool first) {
  std::string html = "<div class=\"box\"><table class=\"matrix calls\"" +
                     HtmlAttribute("id", "m" + std::to_string(s + 1) + (first ? "" : "-calls")) +
                     "><caption>" + HtmlEscaped(section.title) + ": the calls</caption>\n" +
                     "<thead><tr><th scope=\"col\">call</th>";
  for (const std::string& engine : part.engines) {
    html += "<th scope=\"col\">" + breakable(engine) + "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  for (std::size_t r = 0; r < part.columns.size(); ++r) {
    const std::size_t column = part.columns[r];
    std::string cells;
    for (const std::string& engine : part.engines) {
      const std::size_t c = copyAt(copies, engine, column);
      if (c == kWholeEngine) {
        cells += "<td></td>";
        continue;
      }
      const PageCopy& copy = copies.copies[c];
      const PageRow& lead = section.rows[copy.lead];
      if (copy.column == kWholeEngine) {
        if (r == 0) cells += unavailableCell(lead, "rowspan", part.columns.size());
        continue;
      }
      cells += linkedCell(copy, lead, PageCopyId(s, c), engine, callCellWords(copy, lead));
    }
    const PageRow& lead = section.rows[copies.copies[copyAt(copies, "", column)].lead];
    html += "<tr" + HtmlAttribute("data-call", copies.columns[column].target) + ">" +
            callHead(lead) + cells + "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

}  // namespace

std::string HtmlAttribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + HtmlEscaped(value) + "\"";
}

std::string PageBadge(std::string_view key, std::string_view words) {
  return "<span class=\"badge b-" + HtmlEscaped(key) + "\">" + HtmlEscaped(words) + "</span>";
}

std::string PageCopyId(std::size_t section, std::size_t copy) {
  return "c" + std::to_string(section + 1) + "-" + std::to_string(copy + 1);
}

std::string SectionMatrix(const PageSection& section, std::size_t s) {
  const PageCopies copies = CopiesOf(section);
  const std::vector<bool> calls = callColumns(section, copies);
  const bool any = std::find(calls.begin(), calls.end(), true) != calls.end();
  const Part window = partOf(copies, calls, false, any);
  std::string html;
  if (!any || !window.columns.empty()) html += engineMatrix(section, s, copies, window);
  if (any) html += callMatrix(section, s, copies, partOf(copies, calls, true, any), html.empty());
  for (const std::string& note : section.notes) html += "<p>" + HtmlEscaped(note) + "</p>\n";
  return html;
}

}  // namespace check
