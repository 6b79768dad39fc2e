// Holds at most one graphic, owns it, and tells its owner when it changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "vcl/bitmap.h"
#include "vcl/graphic.h"

namespace vcl {

class TPicture : public TPersistent {
 public:
  TGraphic* Graphic() const noexcept { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // The graphic if it is a bitmap, else nullptr.
  TBitmap* Bitmap() const noexcept;

  // The stored form ("Data"): one byte with the length of the graphic's class name, the name,
  // then the graphic's own data. Throws gdi::FormatError naming the field and its offset.
  void ReadData(std::span<const std::uint8_t> data);
  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }

  std::function<void()> OnChange;

 private:
  void Changed() const {
    if (OnChange) OnChange();
  }

  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace vcl
