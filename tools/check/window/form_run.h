// One run of the checker: the picture read from a file (or the stored one), the panes sized,
// the four copies made through the window's buttons and compared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Unit1.h"
#include "check/base/errors.h"
#include "check/base/memory_budget.h"
#include "check/cli/options.h"
#include "check/window/pane_check.h"
#include "gdi/dib.h"

namespace check {

// Files above this are refused before they are read: the largest bitmap the core makes, which
// a file's rows cannot pass. (Only an uncompressed file of nearly that size, whose headers take
// it over, is refused although the core could read it.)
inline constexpr std::uintmax_t kMaxFileBytes = gdi::kMaxImageBytes;

// A picture read from a file, with its claim on the run's budget, and the compression of the
// file's rows ("RLE8", "RLE4", or empty when they were stored as they are), which the decoded
// bitmap no longer tells.
struct LoadedPicture {
  std::unique_ptr<vcl::TBitmap> bitmap;
  MemoryBudget::Claim claim;
  std::string compression;
};

// Reads a BMP file into a bitmap through TBitmap::LoadFromBmp, claiming the file's bytes while
// it reads and the bitmap's, as its headers give them, before it is made. Throws InputError
// (OutOfMemory, OverBudget among them).
LoadedPicture LoadPicture(const std::filesystem::path& file, MemoryBudget& budget);

// What the run holds at once beside the source picture: the four target panes of `pane`, the
// stretched target of `options` (one at a time) and, when `rendersWindow` (for --save), the
// window of `client` size rendered (with a display-format copy of `source` when the painter
// needs one).
std::vector<Need> RunNeeds(PaneSize pane, const Options& options, PaneSize client,
                           const gdi::Dib* source, bool rendersWindow);

// Puts `picture` (when given) in the source pane in place of the stored one, and makes all
// five panes `pane` in size (when given), keeping their places.
void PrepareForm(TForm1& form, std::unique_ptr<vcl::TBitmap> picture, std::optional<PaneSize> pane);

struct SourceInfo {
  std::string file;  // empty for the stored picture
  gdi::DibFormat format;
  bool topDown = false;
  int width = 0;
  int height = 0;
  std::string compression;  // the file's rows', as LoadedPicture has it
};

// "8 bpp, colour table of 256", "16 bpp BI_BITFIELDS 5-6-5", "32 bpp BI_RGB", ...
std::string FormatName(const gdi::DibFormat& format);

struct RunResult {
  SourceInfo source;
  PaneSize pane;  // the source pane's rectangle, which every copy uses
  CheckReport report;
  bool right() const { return report.right(); }
};

// Clicks the buttons and compares (CheckForm), describing the source pane's picture as it was
// before the clicks. `file` names where the picture came from, `compression` how its rows were
// stored (LoadedPicture's). A pane whose bitmap the system cannot make throws OutOfMemory.
RunResult RunChecks(TForm1& form, std::string file, std::string compression = {});

}  // namespace check
