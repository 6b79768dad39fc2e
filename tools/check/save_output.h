// What --save writes: the source pane, the four targets, a difference picture for each wrong
// target, and the rendered window, as PNG files in one folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "run.h"

namespace check {

struct OutputFile {
  std::string name;  // "source.png", "Image2.png", "Image3-diff.png", "window.png"
  std::vector<std::uint8_t> png;
};

// Shows the form and renders its client area, one pixel for one pixel; nullopt when no native
// backend is running, or it cannot render.
std::optional<gdi::Dib> RenderWindow(TForm1& form);

// Encodes every file of a run in memory, so that nothing is written unless all of it can be
// made. `window` is left out when absent.
std::vector<OutputFile> EncodeOutputs(TForm1& form, const RunResult& result,
                                      const std::optional<gdi::Dib>& window);

// Makes `dir` (and its parents) if missing and writes the files into it. Throws InputError
// naming the path that could not be made or written.
void WriteOutputs(const std::filesystem::path& dir, std::span<const OutputFile> files);

}  // namespace check
