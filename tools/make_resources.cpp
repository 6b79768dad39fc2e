// Makes the resources the program compiles in: the stored layout of its main form, which carries
// the sample picture, and its icon; and the icon theme's pictures of the same icon. Everything
// is computed from the font file, so running it again with the same font, FreeType and libpng
// gives the same bytes.
//
//   make-resources [--font PATH] OUTPUT_DIR     writes OUTPUT_DIR/Unit1.dfm,
//   OUTPUT_DIR/MAINICON.ico and OUTPUT_DIR/icons/NxN/org.stretchblt.StretchBltTest.png
#include <freetype/freetype.h>
#include <freetype/ftlcdfil.h>
#include <ft2build.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check/png_file.h"
#include "check/rgb_image.h"
#include "freetype_handles.h"
#include "gdi/bmp.h"
#include "gdi/dib.h"
#include "generate/icon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLe16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// ---------------------------------------------------------------------------------------------
// The sample picture: one line of black capitals on white, smoothed with coloured fringes.

constexpr std::string_view kSampleText = "LEFT-SAMPLE-RIGHT";
constexpr int kPictureWidth = 271;
constexpr int kPictureHeight = 42;

// Pixel rectangle, right column and bottom row excluded.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Every non-white pixel of the picture lies in here, so that the mirrored copies show clearly
// which edge went where.
constexpr Box kInkBox{22, 16, 245, 33};

// Ink coverage of the red, green and blue parts of each pixel, 0 (none) to 255 (full). The line
// is rasterised here first so that its exact ink extent is known before it is placed.
class Coverage {
 public:
  Coverage(int width, int height)
      : width_(width), height_(height), values_(static_cast<std::size_t>(width) * height * 3) {}

  // Adds a rendered glyph whose top-left pixel goes to (left, top); overlaps keep the stronger.
  void Add(const FT_Bitmap& bitmap, int left, int top) {
    const bool lcd = bitmap.pixel_mode == FT_PIXEL_MODE_LCD;
    if (!lcd && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      throw std::runtime_error("glyph bitmap has pixel mode " + std::to_string(bitmap.pixel_mode) +
                               "; expected LCD or grey");
    }
    if (bitmap.rows == 0 || bitmap.width == 0) return;
    if (bitmap.pitch <= 0) {
      throw std::runtime_error("glyph bitmap has pitch " + std::to_string(bitmap.pitch) +
                               "; expected a positive (top-down) pitch");
    }
    const int columns = static_cast<int>(lcd ? bitmap.width / 3 : bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (left < 0 || top < 0 || left + columns > width_ || top + rows > height_) {
      throw std::runtime_error("glyph of " + std::to_string(columns) + " x " +
                               std::to_string(rows) + " at (" + std::to_string(left) + ", " +
                               std::to_string(top) + ") falls outside the scratch canvas");
    }
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < columns; ++x) {
        std::uint8_t* target = at(left + x, top + y);
        for (int c = 0; c < 3; ++c) {
          target[c] = std::max(target[c], lcd ? source[3 * x + c] : source[x]);
        }
      }
    }
  }

  // Red, green, blue coverage of pixel (x, y); both must lie inside the canvas.
  const std::uint8_t* at(int x, int y) const {
    return values_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  }

  // The smallest box holding every pixel with any coverage; none for an empty canvas.
  std::optional<Box> InkBox() const {
    std::optional<Box> box;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint8_t* p = at(x, y);
        if ((p[0] | p[1] | p[2]) == 0) continue;
        if (!box) box = Box{x, y, x + 1, y + 1};
        box->left = std::min(box->left, x);
        box->right = std::max(box->right, x + 1);
        box->top = std::min(box->top, y);
        box->bottom = std::max(box->bottom, y + 1);
      }
    }
    return box;
  }

 private:
  std::uint8_t* at(int x, int y) {
    return values_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> values_;
};

// Size in 26.6 pixels and horizontal scale in 16.16.
struct TextStyle {
  FT_F26Dot6 pixelSize;
  FT_Fixed xScale;
};

constexpr FT_Fixed kUnitScale = 0x10000;
constexpr int kScratchWidth = 1024;
constexpr int kScratchHeight = 128;
constexpr int kScratchBaseline = 96;
constexpr int kScratchPenStart = 32;

// Lays the line out with unhinted advances and renders each glyph at its fractional pen
// position, so the spacing stays even whatever scale is chosen.
Coverage RenderLine(FT_Face face, TextStyle style) {
  tools::CheckFt(FT_Set_Char_Size(face, 0, style.pixelSize, 72, 72), "FT_Set_Char_Size");
  FT_Matrix matrix{style.xScale, 0, 0, kUnitScale};
  Coverage canvas(kScratchWidth, kScratchHeight);
  std::int64_t pen = std::int64_t{kScratchPenStart} * 64;  // 26.6
  for (const char ch : kSampleText) {
    FT_Vector delta{static_cast<FT_Pos>(pen & 63), 0};
    FT_Set_Transform(face, &matrix, &delta);
    tools::CheckFt(FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_TARGET_LCD),
                   std::string("loading glyph '") + ch + "'");
    FT_GlyphSlot slot = face->glyph;
    tools::CheckFt(FT_Render_Glyph(slot, FT_RENDER_MODE_LCD),
                   std::string("rendering glyph '") + ch + "'");
    canvas.Add(slot->bitmap, static_cast<int>(pen >> 6) + slot->bitmap_left,
               kScratchBaseline - slot->bitmap_top);
    // 16.16 advance times 16.16 scale is 32.32; 26.6 keeps the top 6 fraction bits.
    const std::int64_t scaled = std::int64_t{slot->linearHoriAdvance} * style.xScale;
    pen += (scaled + (std::int64_t{1} << 25)) >> 26;
  }
  FT_Set_Transform(face, nullptr, nullptr);
  return canvas;
}

Box InkOf(const Coverage& line) {
  const std::optional<Box> box = line.InkBox();
  if (!box)
    throw std::runtime_error("the font drew no ink for \"" + std::string(kSampleText) + '"');
  return *box;
}

// The largest size whose ink is no taller than the box, then the widest scale whose ink is no
// wider: the capitals fill the box in both directions.
TextStyle FitStyle(FT_Face face) {
  TextStyle style{0, kUnitScale};
  for (FT_F26Dot6 size = 48 * 64; size >= 8 * 64 && style.pixelSize == 0; size -= 16) {
    if (InkOf(RenderLine(face, {size, kUnitScale})).height() <= kInkBox.height()) {
      style.pixelSize = size;
    }
  }
  if (style.pixelSize == 0) throw std::runtime_error("no font size fits the picture's text box");
  for (FT_Fixed scale = 3 * kUnitScale / 2; scale >= kUnitScale / 4; scale -= 64) {
    if (InkOf(RenderLine(face, {style.pixelSize, scale})).width() <= kInkBox.width()) {
      style.xScale = scale;
      return style;
    }
  }
  throw std::runtime_error("no horizontal scale fits the picture's text box");
}

// Where ink of this size goes: centred in the ink box.
Box Centred(Box ink) {
  const int left = kInkBox.left + (kInkBox.width() - ink.width()) / 2;
  const int top = kInkBox.top + (kInkBox.height() - ink.height()) / 2;
  return {left, top, left + ink.width(), top + ink.height()};
}

// Copies the line's ink to `placed` on white; black ink leaves each colour channel at 255 less
// its coverage.
gdi::Dib PlaceLine(const Coverage& line, Box ink, Box placed) {
  gdi::Dib dib(kPictureWidth, kPictureHeight, 24, false);
  std::ranges::fill(dib.bits(), std::uint8_t{255});
  for (int y = ink.top; y < ink.bottom; ++y) {
    std::uint8_t* row = dib.row(placed.top + y - ink.top);
    for (int x = ink.left; x < ink.right; ++x) {
      const std::uint8_t* rgb = line.at(x, y);
      std::uint8_t* bgr = row + 3 * (placed.left + x - ink.left);
      bgr[0] = static_cast<std::uint8_t>(255 - rgb[2]);
      bgr[1] = static_cast<std::uint8_t>(255 - rgb[1]);
      bgr[2] = static_cast<std::uint8_t>(255 - rgb[0]);
    }
  }
  return dib;
}

struct Picture {
  gdi::Dib dib;
  TextStyle style;
  Box placed;
};

Picture MakePicture(const std::string& fontPath) {
  const tools::Library library = tools::OpenLibrary();
  // Builds without ClearType-style filtering fall back to FreeType's own LCD method,
  // which also gives coloured fringes.
  const FT_Error filter = FT_Library_SetLcdFilter(library.get(), FT_LCD_FILTER_DEFAULT);
  if (filter != FT_Err_Unimplemented_Feature) tools::CheckFt(filter, "FT_Library_SetLcdFilter");
  const tools::Face face = tools::OpenFace(library.get(), fontPath);
  const TextStyle style = FitStyle(face.get());
  const Coverage line = RenderLine(face.get(), style);
  const Box ink = InkOf(line);
  const Box placed = Centred(ink);
  return {PlaceLine(line, ink, placed), style, placed};
}

// The form of a picture inside a stored layout: the class name, then the class's own stream,
// for a bitmap its length and its BMP file.
Bytes PictureData(const gdi::Dib& dib) {
  constexpr std::string_view kClassName = "TBitmap";
  const Bytes bmp = gdi::WriteBmp(dib);
  Bytes out;
  out.push_back(static_cast<std::uint8_t>(kClassName.size()));
  out.insert(out.end(), kClassName.begin(), kClassName.end());
  PutLe32(out, static_cast<std::uint32_t>(bmp.size()));
  out.insert(out.end(), bmp.begin(), bmp.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// The stored layout, in the text form of a form file.

// An identifier, boolean or set, written as it is.
struct Symbol {
  std::string text;
};

using Value = std::variant<int, Symbol, std::string, Bytes>;

struct Property {
  std::string name;
  Value value;
};

struct Object {
  std::string name;
  std::string className;
  std::vector<Property> properties;
  std::vector<Object> children;
};

void Indent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(2 * depth), ' ');
}

std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char ch : text) {
    if (ch < ' ' || ch > '~') {
      throw std::invalid_argument("string '" + std::string(text) +
                                  "' holds a character outside printable ASCII");
    }
    out += ch;
    if (ch == '\'') out += ch;
  }
  return out + "'";
}

// Binary data: upper-case hex, 32 bytes a line, one level deeper than its property, the closing
// brace right after the last digit.
void WriteBinary(std::string& out, std::span<const std::uint8_t> bytes, int depth) {
  constexpr std::size_t kBytesPerLine = 32;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  out += '{';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % kBytesPerLine == 0) {
      out += '\n';
      Indent(out, depth + 1);
    }
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  out += '}';
}

void WriteProperty(std::string& out, const Property& property, int depth) {
  Indent(out, depth);
  out += property.name + " = ";
  if (const auto* number = std::get_if<int>(&property.value)) out += std::to_string(*number);
  if (const auto* symbol = std::get_if<Symbol>(&property.value)) out += symbol->text;
  if (const auto* text = std::get_if<std::string>(&property.value)) out += Quoted(*text);
  if (const auto* bytes = std::get_if<Bytes>(&property.value)) WriteBinary(out, *bytes, depth);
  out += '\n';
}

void WriteObject(std::string& out, const Object& object, int depth) {
  Indent(out, depth);
  out += "object " + object.name + ": " + object.className + '\n';
  for (const Property& property : object.properties) WriteProperty(out, property, depth + 1);
  for (const Object& child : object.children) WriteObject(out, child, depth + 1);
  Indent(out, depth);
  out += "end\n";
}

Object ImageObject(int index, int top) {
  return {"Image" + std::to_string(index),
          "TImage",
          {{"Left", 24}, {"Top", top}, {"Width", 273}, {"Height", 57}},
          {}};
}

Object ButtonObject(int index, int left, int top, int width, std::string caption) {
  const std::string name = "Button" + std::to_string(index);
  return {name,
          "TButton",
          {{"Left", left},
           {"Top", top},
           {"Width", width},
           {"Height", 25},
           {"Caption", std::move(caption)},
           {"TabOrder", index - 1},
           {"OnClick", Symbol{name + "Click"}}},
          {}};
}

// The main form: the source picture on top, four empty panes below it, and a button per copy.
Object MainForm(Bytes pictureData) {
  Object form{"Form1",
              "TForm1",
              {{"Left", 192},
               {"Top", 124},
               {"AutoScroll", Symbol{"False"}},
               {"Caption", std::string("StretchBlt(SRCCOPY) test for 24bit bitmap")},
               {"ClientHeight", 384},
               {"ClientWidth", 507},
               {"Color", Symbol{"clBtnFace"}},
               {"Font.Charset", Symbol{"DEFAULT_CHARSET"}},
               {"Font.Color", Symbol{"clWindowText"}},
               {"Font.Height", -11},
               {"Font.Name", std::string("MS Sans Serif")},
               {"Font.Style", Symbol{"[]"}},
               {"PixelsPerInch", 96},
               {"TextHeight", 13}},
              {}};
  for (int index = 1; index <= 5; ++index)
    form.children.push_back(ImageObject(index, 64 * (index - 1)));
  form.children.front().properties.push_back({"Picture.Data", std::move(pictureData)});
  form.children.push_back(ButtonObject(1, 304, 64, 177, "src=dest"));
  form.children.push_back(ButtonObject(2, 304, 128, 177, "src.top=dest.bottom; src.bottom=0"));
  form.children.push_back(ButtonObject(3, 304, 192, 177, "src.left=dest.right; src.right=0;"));
  form.children.push_back(ButtonObject(
      4, 0, 320, 337, "src.top=dest.bottom; src.bottom=0 and src.left=dest.right; src.right=0;"));
  return form;
}

// ---------------------------------------------------------------------------------------------

constexpr std::string_view kUsage = "usage: make-resources [--font PATH] OUTPUT_DIR";
constexpr std::string_view kDefaultFont =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

// The application's reverse-DNS id, which names its launcher, metadata and icon.
constexpr std::string_view kApplicationId = "org.stretchblt.StretchBltTest";

struct Options {
  std::string fontPath{kDefaultFont};
  std::filesystem::path outputDir;
};

Options ParseArguments(std::span<char*> args) {
  Options options;
  bool haveOutput = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--font") {
      if (i + 1 == args.size())
        throw std::invalid_argument("--font needs a PATH\n" + std::string(kUsage));
      options.fontPath = args[++i];
    } else if (!arg.starts_with("-") && !haveOutput) {
      options.outputDir = arg;
      haveOutput = true;
    } else {
      throw std::invalid_argument("unexpected argument '" + std::string(arg) + "'\n" +
                                  std::string(kUsage));
    }
  }
  if (!haveOutput) throw std::invalid_argument("no output folder given\n" + std::string(kUsage));
  return options;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("could not write '" + path.string() + "'");
}

// The icon theme's pictures, as icons/NxN/ID.png under the output folder.
void WriteThemeIcons(const std::filesystem::path& outputDir) {
  for (const int size : generate::kThemeIconSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder = outputDir / "icons" / (side + "x" + side);
    std::filesystem::create_directories(folder);
    WriteFile(folder / (std::string(kApplicationId) + ".png"),
              check::EncodePng(check::RgbOf(generate::DrawIcon(size))));
  }
}

void Run(const Options& options) {
  if (!std::filesystem::is_directory(options.outputDir)) {
    throw std::runtime_error("output folder '" + options.outputDir.string() + "' does not exist");
  }
  if (!std::filesystem::is_regular_file(options.fontPath)) {
    throw std::runtime_error("font file '" + options.fontPath + "' does not exist");
  }
  const Picture picture = MakePicture(options.fontPath);
  std::string layout;
  WriteObject(layout, MainForm(PictureData(picture.dib)), 0);
  WriteFile(options.outputDir / "Unit1.dfm",
            std::span(reinterpret_cast<const std::uint8_t*>(layout.data()), layout.size()));
  WriteFile(options.outputDir / "MAINICON.ico",
            generate::IconFile(generate::DrawIcon(generate::kIconFileSize)));
  WriteThemeIcons(options.outputDir);
  std::printf("picture text: %.2f px, horizontal scale %.4f, ink %d x %d at column %d, row %d\n",
              picture.style.pixelSize / 64.0, picture.style.xScale / 65536.0,
              picture.placed.width(), picture.placed.height(), picture.placed.left,
              picture.placed.top);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Run(ParseArguments(std::span(argv, static_cast<std::size_t>(argc))));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make-resources: " << error.what() << '\n';
    return 1;
  }
}
