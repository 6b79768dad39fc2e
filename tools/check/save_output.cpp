#include "save_output.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "diff_picture.h"
#include "png_file.h"

namespace check {

namespace {

const gdi::Dib* pixelsOf(TImage& pane) {
  const vcl::TBitmap* bitmap = pane.Picture()->Bitmap();
  return bitmap != nullptr ? bitmap->Pixels() : nullptr;
}

void addPane(std::vector<OutputFile>& files, std::string name, TImage& pane) {
  if (const gdi::Dib* dib = pixelsOf(pane))
    files.push_back({std::move(name), EncodePng(RgbOf(*dib))});
}

void addDiffs(std::vector<OutputFile>& files, TForm1& form, const RunResult& result) {
  const gdi::Dib* source = pixelsOf(*form.Image1);
  if (source == nullptr) return;
  const auto& operations = Operations();
  for (std::size_t i = 0; i < operations.size() && i < result.report.panes.size(); ++i) {
    const gdi::Dib* target = pixelsOf(*(form.*operations[i].pane));
    if (result.report.panes[i].wrong == 0 || target == nullptr) continue;
    const RgbImage diff = DiffPicture(*source, operations[i], *target, form.Image1->ClientRect());
    files.push_back({std::string(operations[i].target) + "-diff.png", EncodePng(diff)});
  }
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) throw InputError(path.string() + ": cannot be written: " + std::strerror(errno));
}

}  // namespace

std::optional<gdi::Dib> RenderWindow(TForm1& form) {
  form.Show();
  vcl::native::Window* window = form.NativeWindow();
  return window != nullptr ? window->GrabClient() : std::nullopt;
}

std::vector<OutputFile> EncodeOutputs(TForm1& form, const RunResult& result,
                                      const std::optional<gdi::Dib>& window) {
  std::vector<OutputFile> files;
  addPane(files, "source.png", *form.Image1);
  for (const Operation& operation : Operations()) {
    addPane(files, std::string(operation.target) + ".png", *(form.*operation.pane));
  }
  addDiffs(files, form, result);
  if (window) files.push_back({"window.png", EncodePng(RgbOf(*window))});
  return files;
}

void WriteOutputs(const std::filesystem::path& dir, std::span<const OutputFile> files) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir)) {
    throw InputError(dir.string() + ": cannot make the folder: " +
                     (error ? error.message() : std::string("a file of that name exists")));
  }
  for (const OutputFile& file : files) writeFile(dir / file.name, file.png);
}

}  // namespace check
