// A picture that a TPicture can hold. Only bitmaps exist here.
#pragma once

#include <functional>

#include "vcl/classes.h"
#include "vcl/native.h"

namespace vcl {

class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  // Draws the graphic unscaled with its top-left at (x, y), only inside `clip`.
  virtual void Draw(native::Painter& painter, int x, int y, const TRect& clip) const = 0;
  // Reads the graphic's own data from a picture stream (the bytes after the class name).
  virtual void ReadData(std::span<const std::uint8_t> data, std::size_t offset) = 0;

  std::function<void()> OnChange;

 protected:
  void Changed() const {
    if (OnChange) OnChange();
  }
};

}  // namespace vcl
