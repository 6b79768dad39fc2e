#include "check/report/page_copies.h"

#include <algorithm>
#include <map>
#include <utility>

namespace check {

namespace {

bool natural(const PageRow& row) {
  return row.idiom != "recipe";
}

// The verdict and the row to show, once every row of the copy is in.
void judge(PageCopy& copy, const std::vector<PageRow>& rows) {
  const auto right = [&rows](bool naturalRow) {
    return [&rows, naturalRow](std::size_t r) {
      return natural(rows[r]) == naturalRow && rows[r].result.key == "right";
    };
  };
  const auto firstNatural = std::find_if(copy.rows.begin(), copy.rows.end(),
                                         [&rows](std::size_t r) { return natural(rows[r]); });
  const auto rightNatural = std::find_if(copy.rows.begin(), copy.rows.end(), right(true));
  copy.lead = rightNatural != copy.rows.end()   ? *rightNatural
              : firstNatural != copy.rows.end() ? *firstNatural
                                                : copy.rows.front();
  if (copy.column == kWholeEngine) {
    copy.verdict = "unavailable";
  } else if (rightNatural != copy.rows.end()) {
    copy.verdict = "right";
  } else if (std::any_of(copy.rows.begin(), copy.rows.end(), right(false))) {
    copy.verdict = "mended";
  } else {
    copy.verdict = "failed";
  }
}

}  // namespace

PageCopies CopiesOf(const PageSection& section) {
  PageCopies result;
  std::map<std::pair<std::string, std::size_t>, std::size_t> found;  // (engine, column) -> copy
  for (std::size_t r = 0; r < section.rows.size(); ++r) {
    const PageRow& row = section.rows[r];
    if (std::find(result.engines.begin(), result.engines.end(), row.engine) ==
        result.engines.end()) {
      result.engines.push_back(row.engine);
    }
    std::size_t column = kWholeEngine;
    if (!row.target.empty()) {
      const auto same = [&result, &row](const PageColumn& c) { return c.target == row.target; };
      const auto at = std::find_if(result.columns.begin(), result.columns.end(), same);
      column = static_cast<std::size_t>(at - result.columns.begin());
      if (at == result.columns.end()) result.columns.push_back({row.target, row.handler, row.what});
    }
    const auto [at, added] = found.try_emplace({row.engine, column}, result.copies.size());
    if (added)
      result.copies.push_back(
          {.engine = row.engine, .column = column, .rows = {}, .lead = 0, .verdict = ""});
    result.copies[at->second].rows.push_back(r);
  }
  for (PageCopy& copy : result.copies) judge(copy, section.rows);
  return result;
}

}  // namespace check
