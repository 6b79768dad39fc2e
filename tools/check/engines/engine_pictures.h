// The engines' copies as pictures, for --save: each row's copy, and where it differs from the
// platform's.
#pragma once

#include <string>
#include <vector>

#include "check/engines/engine_check.h"
#include "check/picture/rgb_rows.h"

namespace check {

struct EnginePicture {
  std::string name;  // "pixman-Image4.png", "pixman-Image4-recipe.png", "...-diff.png"
  RgbRows rows;
};

// The name of a row's pictures without ".png": "pixman-Image4", "pixman-Image4-recipe",
// "qt-Image4-idiom2".
std::string EnginePictureStem(const EngineReport& engine, const EngineRow& row);

// A picture of every row's copy, and a difference picture for each one that is not right.
// The rows read `matrix`, which must outlive them.
std::vector<EnginePicture> EnginePictures(const EngineMatrix& matrix);

}  // namespace check
