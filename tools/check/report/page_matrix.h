// The page's matrices of a picture's copies, each cell a copy's class linked to the copy below:
// engines by the window's copies; and with --call or --calls a second one, the calls by the
// engines, as those are many where the engines are few.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/report/html_page.h"

namespace check {

// ` name="value"`, the value escaped.
std::string HtmlAttribute(std::string_view name, std::string_view value);

// A copy's class or verdict as a badge: its key's colour and symbol, and its words.
std::string PageBadge(std::string_view key, std::string_view words);

// The id of copy `copy` of section `section` on the page ("c1-3"), where its cells link.
std::string PageCopyId(std::size_t section, std::size_t copy);

// Section `s`'s matrices, then its notes.
std::string SectionMatrix(const PageSection& section, std::size_t s);

}  // namespace check
