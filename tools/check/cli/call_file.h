// A calls file (--calls FILE): one call a line as --call writes it, optionally "NAME: " before
// it, "#" starting a comment to the line's end, blank lines and CRLF line ends allowed; and the
// built-in set, `--calls platform`, a file of that form installed with the checker.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "check/base/stretch_call.h"
#include "check/cli/options.h"

namespace check {

// The limits of a calls file, each refused with the line it is passed at.
inline constexpr std::size_t kMaxCallLines = 100000;
inline constexpr std::size_t kMaxCallLineBytes = 4096;

// The calls of `file`, each with its name and where ("FILE:LINE"). Throws InputError naming the
// file, the line and the column: a line that cannot be read, a name given twice, a byte that no
// text file holds (a binary file), a line or a file past its limit, or no call at all.
std::vector<StretchCall> ReadCallFile(const std::filesystem::path& file);

// Adds the calls of --calls (its file, or the built-in set for "platform") to options.calls,
// each checked against the memory budget (CheckCallExtents). Throws InputError naming the file.
void LoadCallFile(Options& options);

// The built-in set's file: beside the checker's real path (../share/stretchblt-test/), where the
// build and an installation put it. Throws InputError when /proc/self/exe cannot be read.
std::filesystem::path PlatformCallsFile();

}  // namespace check
