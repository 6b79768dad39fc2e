// A copy's pictures on the page: expected, actual and difference at 1:1, and a close-up of
// where the copy first goes wrong, magnified 8x: expected directly above actual, then the two
// at once in two colours, so that a step of one pixel shows with no script.
#pragma once

#include <string>
#include <string_view>

#include "check/report/html_page.h"

namespace check {

// An <img> of `picture` shown `zoom` times its size, read out (page.js) as `what`.
std::string PictureImage(const PagePicture& picture, std::string_view what, int zoom,
                         bool focusable);

// The row's pictures with `beside` after them (its plots), or `beside` alone when it has none.
std::string RowPictures(const PageRow& row, const std::string& beside = "");

// The filters of the two-colour overlay, once on the page.
std::string_view OverlayFilters();

}  // namespace check
