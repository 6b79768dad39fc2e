// The pictures of a run, from the command line's files and folders: a folder stands for the
// BMP files directly in it, so that a folder of test pictures runs in one command.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace check {

struct PictureEntry {
  std::filesystem::path file;
  std::string problem;  // set when it cannot be listed (a folder unreadable or with no BMP)
};

// Each argument in order; a folder becomes its entries whose names end in ".bmp" in any letter
// case (".BMP" from Windows too) that are not folders themselves, sorted by name (bytes), its
// subfolders not entered. A folder that cannot be read, or holds no such file, is one entry
// whose problem says so, naming the folder. Anything else is taken as a file (read later).
std::vector<PictureEntry> ListPictures(const std::vector<std::filesystem::path>& arguments);

// Whether the run reports many pictures (several arguments, or a folder among them) rather than
// one picture as a run of one file does.
bool ManyPictures(const std::vector<std::filesystem::path>& arguments);

// The name of a picture's folder under --save in a run of many: its file name without ".bmp",
// made unique among `taken` (by "-2", "-3", ...) and never hidden or special (a leading '.'
// becomes '_'). Adds it to `taken`.
std::string SaveFolderName(const std::filesystem::path& file, std::vector<std::string>& taken);

}  // namespace check
