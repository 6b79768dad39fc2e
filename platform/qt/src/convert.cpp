#include "convert.h"

namespace vcl::qt {

QFont ToQFont(const native::FontSpec& description) {
  QFont font(ToQString(description.name));
  font.setPixelSize(description.pixelHeight > 0 ? description.pixelHeight : 1);
  font.setBold(description.bold);
  font.setItalic(description.italic);
  font.setUnderline(description.underline);
  font.setStrikeOut(description.strikeOut);
  return font;
}

}  // namespace vcl::qt
