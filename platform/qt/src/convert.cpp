#include "convert.h"

#include <algorithm>

#include "device_scale.h"

namespace vcl::qt {

QFont ToQFont(const native::FontSpec& description) {
  QFont font(ToQString(description.name));
  // The height is in device pixels; Qt sizes fonts in its own units.
  font.setPixelSize(std::max(1, ToQtUnits(description.pixelHeight)));
  font.setBold(description.bold);
  font.setItalic(description.italic);
  font.setUnderline(description.underline);
  font.setStrikeOut(description.strikeOut);
  return font;
}

}  // namespace vcl::qt
