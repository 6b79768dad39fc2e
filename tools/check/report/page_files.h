// The report page's style sheet and script, compiled into the checker from page.css, page.js
// and page_calls.css (the calls' matrix, on a page of calls only) beside this header
// (tools/CMakeLists.txt embeds them with cmake/embed.cmake): edited as the files they are,
// written inline into the pages.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace check::page_files {

// The bytes of the named file ("page.css", "page_calls.css", "page.js"); an empty span when there
// is none.
std::span<const std::uint8_t> Find(std::string_view name) noexcept;

}  // namespace check::page_files
