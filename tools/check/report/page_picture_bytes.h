// What the page makes of a picture's bytes: the script of its pixels for the read-out, a
// fingerprint that finds it again, and where it first differs from another.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "check/picture/rgb_rows.h"
#include "check/report/html_page.h"

namespace check {

// The script that hands the page a picture's pixels: the PNG file's own bytes, which the page
// decodes from a data: URL (a page opened from disk may read those, not its files). Written a
// piece at a time, so that no second copy of the bytes is held.
void WritePixelScript(std::FILE* file, const std::string& picture,
                      std::span<const std::uint8_t> png);

// The picture's size and each row's hash, folded by FNV-1a: the same picture is written once a
// section. Rows are hashed whole (std::hash), as a byte at a time cost a tenth of a batch's run.
std::uint64_t PictureFingerprint(const RgbRows& rows);

// The first pixel, in reading order, where two pictures of one size differ; none when they
// are the same, or of two sizes.
std::optional<PagePoint> FirstDifference(const RgbRows& a, const RgbRows& b);

}  // namespace check
