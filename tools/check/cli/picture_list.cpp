/*
 * Expands the command line's paths into the list of pictures and picks the folder name each is
 * saved under. A path that is not a folder passes through unread, and a folder that yields nothing
 * becomes an entry carrying a problem, so the other arguments are still listed. SaveFolderName
 * needs the same `taken` list on every call of a run.
 */
#include "check/cli/picture_list.h"

#include <algorithm>
#include <system_error>

#include "check/base/printable.h"

namespace check {

namespace {

namespace fs = std::filesystem;

bool isBmpName(const std::string& name) {
  // A file named just ".bmp" does not count.
  if (name.size() <= 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".bmp";
}

// A folder's BMP files, sorted; or the one entry that says why there are none.
std::vector<PictureEntry> folderPictures(const fs::path& folder) {
  std::vector<PictureEntry> pictures;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::path& path = entries->path();
    std::error_code typeError;
    // typeError is separate so that failing to query one entry does not end the loop; that entry
    // is kept.
    if (!isBmpName(path.filename().string()) || fs::is_directory(path, typeError)) continue;
    pictures.push_back({path, {}});
  }
  // A failure midway drops the pictures already found.
  if (error)
    return {{folder, OneLine(folder.string()) + ": cannot read the folder: " + error.message()}};
  if (pictures.empty())
    return {{folder, OneLine(folder.string()) + ": a folder with no .bmp file"}};
  // Directory iteration has no set order.
  std::sort(pictures.begin(), pictures.end(),
            [](const PictureEntry& a, const PictureEntry& b) { return a.file < b.file; });
  return pictures;
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

std::vector<PictureEntry> ListPictures(const std::vector<fs::path>& arguments) {
  std::vector<PictureEntry> pictures;
  for (const fs::path& argument : arguments) {
    if (!isFolder(argument)) {
      pictures.push_back({argument, {}});
      continue;
    }
    for (PictureEntry& entry : folderPictures(argument)) pictures.push_back(std::move(entry));
  }
  return pictures;
}

bool ManyPictures(const std::vector<fs::path>& arguments) {
  return arguments.size() > 1 || std::any_of(arguments.begin(), arguments.end(), isFolder);
}

std::string SaveFolderName(const fs::path& file, std::vector<std::string>& taken) {
  std::string base = file.filename().string();
  if (isBmpName(base)) base.resize(base.size() - 4);
  // The dot stays: ".a.bmp" gives "_.a".
  if (base.empty() || base.front() == '.') base.insert(base.begin(), '_');
  std::string name = base;
  for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
    // Built from `base` each time: a, a-2, a-3.
    name = base + "-" + std::to_string(n);
  }
  taken.push_back(name);
  return name;
}

}  // namespace check
