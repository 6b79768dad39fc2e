// A picture's rows as the page's matrix reads them: one copy per engine and pane (the window's
// own copy, or an engine's natural rows and recipes for it), and the copy's verdict.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/report/html_page.h"

namespace check {

// A pane the copies go to: a column of the matrix.
struct PageColumn {
  std::string target;   // Image2 .. Image5, Stretch1 .. Stretch4
  std::string handler;  // Button1Click .. stretched-xy
  std::string what;     // "mirrored top to bottom"
};

struct PageCopy {
  std::string engine;
  std::size_t column = 0;         // into PageCopies::columns; kWholeEngine for all of them
  std::vector<std::size_t> rows;  // into PageSection::rows, in their order
  std::size_t lead = 0;           // the row the matrix shows: a right natural row, or the first
  std::string verdict;            // its rows' PageRow::verdict
};

inline constexpr std::size_t kWholeEngine = static_cast<std::size_t>(-1);

struct PageCopies {
  std::vector<PageColumn> columns;  // in the order the rows first name them
  std::vector<std::string> engines;
  std::vector<PageCopy> copies;  // in the order of their first rows
};

PageCopies CopiesOf(const PageSection& section);

}  // namespace check
