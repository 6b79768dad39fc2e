// The engines' part of the checker's report: the matrix as a table, as JSON, and as pictures
// for --save.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "engine_check.h"
#include "rgb_rows.h"

namespace check {

void PrintEngineMatrix(std::ostream& out, const EngineMatrix& matrix);
void PrintEngineList(std::ostream& out, const std::vector<EngineReport>& engines);

// `engines`: [{name, version, available, reason, format, rows: [{handler, target, idiom,
// call, class, dx, dy, compared, wrong, ...}]}]
nlohmann::ordered_json EngineJson(const std::vector<EngineReport>& engines);

struct EnginePicture {
  std::string name;  // "pixman-Image4.png", "pixman-Image4-recipe.png", "...-diff.png"
  RgbRows rows;
};

// A copy's pixels as rows, and where they differ from `expected` (the platform's copy, faded,
// with wrong pixels in magenta). The rows read the pictures, which must outlive them.
RgbRows ColourRows(const ColourPicture& pixels);
RgbRows ColourDifference(const ColourPicture& pixels, const ColourPicture& expected);

// The name of a row's pictures without ".png": "pixman-Image4", "pixman-Image4-recipe",
// "qt-Image4-idiom2".
std::string EnginePictureStem(const EngineReport& engine, const EngineRow& row);

// A picture of every row's copy, and a difference picture for each one that is not right.
// The rows read `matrix`, which must outlive them.
std::vector<EnginePicture> EnginePictures(const EngineMatrix& matrix);

}  // namespace check
