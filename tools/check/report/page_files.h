// The report page's style sheet and script, compiled into the checker from page.css and
// page.js beside this header (tools/CMakeLists.txt embeds them with cmake/embed.cmake): edited
// as the files they are, written inline into every page.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace check::page_files {

// The bytes of the named file ("page.css", "page.js"); an empty span when there is none.
std::span<const std::uint8_t> Find(std::string_view name) noexcept;

}  // namespace check::page_files
