#include "check/report/page_copies.h"

#include <algorithm>
#include <map>
#include <utility>

namespace check {

namespace {

bool natural(const PageRow& row) {
  return row.idiom != "recipe";
}

// The row the matrix shows, once every row of the copy is in: a right natural row, else the
// first natural one.
std::size_t lead(const PageCopy& copy, const std::vector<PageRow>& rows) {
  const auto rightNatural = [&rows](std::size_t r) {
    return natural(rows[r]) && rows[r].result.key == "right";
  };
  const auto isNatural = [&rows](std::size_t r) { return natural(rows[r]); };
  auto at = std::find_if(copy.rows.begin(), copy.rows.end(), rightNatural);
  if (at == copy.rows.end()) at = std::find_if(copy.rows.begin(), copy.rows.end(), isNatural);
  return at != copy.rows.end() ? *at : copy.rows.front();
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
      const auto same = [&row](const PageColumn& c) { return c.target == row.target; };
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
  // Every row of a copy carries the copy's verdict, as the run's verdict made it.
  for (PageCopy& copy : result.copies) {
    copy.lead = lead(copy, section.rows);
    copy.verdict = section.rows[copy.rows.front()].verdict;
  }
  return result;
}

}  // namespace check
