// Owning handles for the FreeType objects the resource generator uses, and the one place that
// turns a FreeType error code into an exception.
#pragma once

#include <freetype/freetype.h>
#include <ft2build.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace generate {

// Throws std::runtime_error naming the call that failed and FreeType's code (and its text, when
// this FreeType build carries the texts).
inline void CheckFt(FT_Error error, const std::string& what) {
  if (error == 0) return;
  std::string message = what + " failed: FreeType error " + std::to_string(error);
  if (const char* text = FT_Error_String(error)) message += std::string(" (") + text + ")";
  throw std::runtime_error(message);
}

struct LibraryDeleter {
  void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};

using Library = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

inline Library OpenLibrary() {
  FT_Library library = nullptr;
  CheckFt(FT_Init_FreeType(&library), "FT_Init_FreeType");
  return Library(library);
}

inline Face OpenFace(FT_Library library, const std::string& path) {
  FT_Face face = nullptr;
  CheckFt(FT_New_Face(library, path.c_str(), 0, &face), "opening font file '" + path + "'");
  return Face(face);
}

}  // namespace generate
