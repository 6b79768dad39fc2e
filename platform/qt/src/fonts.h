// The layout's font, "MS Sans Serif", does not exist on Linux: the backend substitutes fonts
// with the metrics the layout was made for, and says so when none of them is installed.
#pragma once

#include <string>

namespace vcl::qt {

// Makes Qt draw "MS Sans Serif" with the first substitute that is installed.
void SubstituteFonts();

// One line on standard error, naming the package to install, when no substitute is installed
// (a source build without the font packages): captions would be clipped, or boxes.
void ReportMissingFonts(const std::string& program);

}  // namespace vcl::qt
