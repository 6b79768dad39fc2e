// Makes the resources the program compiles in: the stored layout of its main form, which carries
// the sample picture, and its icon; and the icon theme's pictures of the same icon. Everything
// is computed from the font file, so running it again with the same font, FreeType and libpng
// gives the same bytes.
//
//   make-resources [--font PATH] OUTPUT_DIR     writes OUTPUT_DIR/Unit1.dfm,
//   OUTPUT_DIR/MAINICON.ico and OUTPUT_DIR/icons/NxN/org.stretchblt.StretchBltTest.png
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "check/picture/png_file.h"
#include "check/picture/rgb_rows.h"
#include "generate/icon.h"
#include "generate/layout_writer.h"
#include "generate/main_form.h"
#include "generate/sample_picture.h"

namespace {

constexpr std::string_view kUsage = "usage: make-resources [--font PATH] OUTPUT_DIR";
constexpr std::string_view kDefaultFont =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
// The application's reverse-DNS id, which names its launcher, metadata and icon.
constexpr std::string_view kApplicationId = "org.stretchblt.StretchBltTest";

struct Options {
  std::string fontPath{kDefaultFont};
  std::filesystem::path outputDir;
};

// Reads the words after the program name in one pass. A repeated --font keeps the last path, while
// a second folder or an unknown option throws. Only a leading "-" marks an option, so a folder
// whose name starts with one has to be given as "./-name".
Options parseArguments(std::span<char*> args) {
  Options options;
  bool haveOutput = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--font") {
      // Tested before `++i` so that the read below stays inside `args`. The next word is taken as
      // the path whatever it looks like, even if it starts with "-".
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

// Replaces whatever the file held. One test at the end is enough: a failed open or write leaves
// the stream in a failed state, and closing first flushes the buffer, so an error that shows up
// only then is caught too.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("could not write '" + path.string() + "'");
}

void writePng(const std::filesystem::path& path, const gdi::Dib& dib) {
  // The handle closes the file if WritePng throws.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("could not write '" + path.string() + "'");
  check::WritePng(file.get(), check::RgbRowsOf(dib));
  // Closed by hand on the normal path because the deleter would drop fclose's result, and buffered
  // bytes may fail to reach the disk only here. `release` keeps the handle from closing the file a
  // second time.
  if (std::fclose(file.release()) != 0)
    throw std::runtime_error("could not write '" + path.string() + "'");
}

// The icon theme's pictures, as icons/NxN/ID.png under the output folder.
void writeThemeIcons(const std::filesystem::path& outputDir) {
  for (const int size : generate::kThemeIconSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder = outputDir / "icons" / (side + "x" + side);
    // Folders that already exist are no error, so the program can be run again into the same
    // output folder.
    std::filesystem::create_directories(folder);
    writePng(folder / (std::string(kApplicationId) + ".png"), generate::DrawIcon(size));
  }
}

// Both paths are checked before any drawing or writing, so a mistyped one leaves the output folder
// untouched. After that the files are written one by one, and a later failure leaves the earlier
// ones in place.
void run(const Options& options) {
  if (!std::filesystem::is_directory(options.outputDir)) {
    throw std::runtime_error("output folder '" + options.outputDir.string() + "' does not exist");
  }
  if (!std::filesystem::is_regular_file(options.fontPath)) {
    throw std::runtime_error("font file '" + options.fontPath + "' does not exist");
  }
  const generate::Picture picture = generate::MakePicture(options.fontPath);
  // Kept in a named variable because the span passed to writeFile only views its characters.
  const std::string layout =
      generate::LayoutText(generate::MainForm(generate::PictureData(picture.dib)));
  writeFile(options.outputDir / "Unit1.dfm",
            std::span(reinterpret_cast<const std::uint8_t*>(layout.data()), layout.size()));
  writeFile(options.outputDir / "MAINICON.ico",
            generate::IconFile(generate::DrawIcon(generate::kIconFileSize)));
  writeThemeIcons(options.outputDir);
  // Turns fixed point into decimals: a 26.6 size of 1840 prints as 28.75 px, and a 16.16 scale of
  // 49152 as 0.7500.
  std::printf("picture text: %.2f px, horizontal scale %.4f, ink %d x %d at column %d, row %d\n",
              picture.style.pixelSize / 64.0, picture.style.xScale / 65536.0,
              static_cast<int>(picture.placed.Width()), static_cast<int>(picture.placed.Height()),
              static_cast<int>(picture.placed.left), static_cast<int>(picture.placed.top));
}

}  // namespace

int main(int argc, char** argv) {
  // Bad arguments and failed work both arrive here as exceptions and end in one line of prefix and
  // message, with status 1.
  try {
    run(parseArguments(std::span(argv, static_cast<std::size_t>(argc))));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make-resources: " << error.what() << '\n';
    return 1;
  }
}
