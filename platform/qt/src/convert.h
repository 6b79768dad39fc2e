// Conversions between the class library's types and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>

#include "gdi/gdi.h"
#include "vcl/native.h"

namespace vcl::qt {

inline QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// TRect's right and bottom are exclusive; QRect's width and height count pixels.
inline QRect ToQRect(const TRect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

inline TRect ToTRect(const QRect& r) {
  return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// COLORREF is 0x00BBGGRR.
inline QColor ToQColor(COLORREF color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

inline COLORREF ToColorRef(const QColor& color) {
  return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
             static_cast<BYTE>(color.blue()));
}

// The QFont for a font description: the family as named (substitutions apply), the size in
// pixels, the style flags.
QFont ToQFont(const native::FontSpec& description);

}  // namespace vcl::qt
