/*
 * Names and builds the pictures of the engines' copies, with a difference picture against the
 * matrix's expected copy for a row with wrong pixels.
 */
#include "check/engines/engine_pictures.h"

namespace check {

std::string EnginePictureStem(const EngineReport& engine, const EngineRow& row) {
  std::string stem = engine.name + "-" + row.target;
  if (row.recipe) {
    stem += "-recipe";
  } else if (row.copy.idiom > 0) {
    // The index counts from 0: idiom 1 gives "-idiom2", and idiom 0 adds no suffix.
    stem += "-idiom" + std::to_string(row.copy.idiom + 1);
  }
  return stem;
}

std::vector<EnginePicture> EnginePictures(const EngineMatrix& matrix) {
  std::vector<EnginePicture> pictures;
  for (const EngineReport& engine : matrix.engines) {
    for (const EngineRow& row : engine.rows) {
      // Refused copies, and runs without keepPixels, leave a row no pixels to draw.
      if (row.pixels.pixels.empty()) continue;
      const std::string stem = EnginePictureStem(engine, row);
      pictures.push_back({stem + ".png", ColourRows(row.pixels)});
      if (row.result.wrong != 0) {
        pictures.push_back(
            {stem + "-diff.png", ColourDifference(row.pixels, matrix.expected[row.expected])});
      }
    }
  }
  return pictures;
}

}  // namespace check
