#include "check/window/form_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "check/base/descriptor_io.h"
#include "check/base/printable.h"
#include "gdi/bmp.h"
#include "gdi/format_error.h"
#include "vcl/exceptions.h"

namespace check {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& problem) {
  throw InputError(OneLine(file.string()) + ": " + problem);
}

[[noreturn]] void refuseWithReason(const std::filesystem::path& file, const char* what) {
  refuse(file, std::string(what) + ": " + std::strerror(errno));
}

struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The file's size, refused when it is no regular file or larger than kMaxFileBytes.
std::size_t checkedSize(const std::filesystem::path& file, int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) refuseWithReason(file, "cannot tell its size");
  if (!S_ISREG(status.st_mode)) refuse(file, "not a regular file");
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > kMaxFileBytes) {
    refuse(file, "is " + std::to_string(size) + " bytes; expected at most " +
                     std::to_string(kMaxFileBytes) + " (" + std::to_string(kMaxFileBytes >> 20) +
                     " MiB)");
  }
  return static_cast<std::size_t>(size);
}

// A file that says it is empty but reads (those of /proc and /sys) is refused as what it is: its
// size cannot be known before it is read, nor bounded.
void refuseSpecialEmpty(const std::filesystem::path& file, int fd) {
  std::uint8_t probe = 0;
  ssize_t got = 0;
  do {
    got = ::read(fd, &probe, 1);
  } while (got < 0 && errno == EINTR);
  if (got > 0) {
    refuse(file,
           "a special file (as in /proc or /sys) that reports a size of 0 bytes but has "
           "contents; copy it to a regular file first");
  }
}

// The file's bytes, claimed in `claim` before they are allocated.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file, MemoryBudget& budget,
                                   MemoryBudget::Claim& claim) {
  OpenFile in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (in.fd < 0 && errno == ENOENT) refuse(file, "no such file");
  if (in.fd < 0) refuseWithReason(file, "cannot be opened");
  const std::size_t size = checkedSize(file, in.fd);
  if (size == 0) refuseSpecialEmpty(file, in.fd);
  claim = budget.Reserve("the picture file", size);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(size, "the picture file " + OneLine(file.string()));
  }
  const long long got = ReadFully(in.fd, bytes);
  if (got < 0) refuseWithReason(file, "cannot be read");
  if (static_cast<std::size_t>(got) < size) {
    refuse(file, "cannot be read: it ended before its size (changed while read?)");
  }
  return bytes;
}

std::string maskName(const gdi::DibFormat& format) {
  std::string name;
  for (const DWORD mask : {format.redMask, format.greenMask, format.blueMask}) {
// g++ 12 at -O3 sees a false overlap in std::string's operator+ here (GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    name += (name.empty() ? "" : "-") + std::to_string(std::popcount(mask));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  return name;
}

// The name the reports give a file's compressed rows; none for rows stored as they are.
std::string compressionName(DWORD compression) {
  switch (compression) {
    case BI_RLE8:
      return "RLE8";
    case BI_RLE4:
      return "RLE4";
    default:
      return {};
  }
}

}  // namespace

LoadedPicture LoadPicture(const std::filesystem::path& file, MemoryBudget& budget) {
  LoadedPicture loaded{std::make_unique<vcl::TBitmap>(), {}, {}};
  {
    MemoryBudget::Claim fileClaim;
    const std::vector<std::uint8_t> bytes = readFile(file, budget, fileClaim);
    try {
      loaded.claim = budget.Reserve("the source picture", gdi::BmpImageBytes(bytes));
      loaded.bitmap->LoadFromBmp(bytes);
      loaded.compression = compressionName(gdi::BmpCompression(bytes));
    } catch (const gdi::FormatError& error) {
      refuse(file, error.what());
    } catch (const std::bad_alloc&) {
      throw OutOfMemory(loaded.claim.bytes(), "the bitmap of " + OneLine(file.string()));
    } catch (const InputError&) {  // over the budget
      throw;
    } catch (const std::exception& error) {  // a bitmap the platform cannot make, say
      refuse(file, std::string("cannot be used: ") + error.what());
    }
  }
  return loaded;
}

std::vector<Need> RunNeeds(PaneSize pane, const Options& options, PaneSize client,
                           const gdi::Dib* source, bool rendersWindow) {
  const auto bitmapBytes = [](PaneSize size) {
    return static_cast<std::uint64_t>(gdi::DibImageBytes(size.width, size.height, 32));
  };
  std::vector<Need> needs{{"the four target panes", 4 * bitmapBytes(pane)}};
  if (options.stretch) {
    // One target at a time, and the reference's lists: a source index per pixel of each axis.
    const PaneSize size = *options.stretch;
    const std::uint64_t lists = 32 * static_cast<std::uint64_t>(size.width + size.height) +
                                4 * static_cast<std::uint64_t>(pane.width + pane.height);
    needs.push_back({"the stretched target", bitmapBytes(size) + lists});
  }
  if (rendersWindow) {
    // Qt's backing store, its grab, the grab's conversion and our bitmap of it; the painter's
    // copy of what it draws of a pane (the whole pane, as it clips to the pane alone); and for a
    // source it cannot draw as it is, the display-format copy the bitmap makes and hands over,
    // when that stays within the core's limit (past it none is made and nothing drawn).
    std::uint64_t window = 4 * bitmapBytes(client) + bitmapBytes(pane);
    const bool drawnAsIs =
        source == nullptr || (source->format().compression == BI_RGB &&
                              (source->bitCount() == 24 || source->bitCount() == 32));
    if (!drawnAsIs) {
      const std::uint64_t copy = 4 * static_cast<std::uint64_t>(source->width()) *
                                 static_cast<std::uint64_t>(source->height());
      if (copy <= gdi::kMaxImageBytes) window += 2 * copy;
    }
    needs.push_back({"the rendered window", window});
  }
  return needs;
}

void PrepareForm(TForm1& form, std::unique_ptr<vcl::TBitmap> picture,
                 std::optional<PaneSize> pane) {
  if (picture) form.Image1->Picture()->SetGraphic(std::move(picture));
  if (!pane) return;
  for (TImage* image : {form.Image1, form.Image2, form.Image3, form.Image4, form.Image5}) {
    image->SetBounds(image->Left(), image->Top(), pane->width, pane->height);
  }
}

std::string FormatName(const gdi::DibFormat& format) {
  const std::string depth = std::to_string(format.bitCount) + " bpp";
  if (format.bitCount <= 8) {
    return depth + ", colour table of " + std::to_string(format.palette.size());
  }
  if (format.compression == BI_BITFIELDS) return depth + " BI_BITFIELDS " + maskName(format);
  return depth + (format.bitCount == 16 ? " BI_RGB 5-5-5" : " BI_RGB");
}

RunResult RunChecks(TForm1& form, std::string file, std::string compression) {
  RunResult result;
  if (const gdi::Dib* dib = PixelsOf(*form.Image1)) {
    result.source = {.file = std::move(file),
                     .format = dib->format(),
                     .topDown = dib->topDown(),
                     .width = dib->width(),
                     .height = dib->height(),
                     .compression = std::move(compression)};
  }
  const TRect rect = form.Image1->ClientRect();
  result.pane = {rect.Width(), rect.Height()};
  try {
    result.report = CheckForm(form);
  } catch (const vcl::EOutOfResources&) {  // a pane's bitmap refused by the platform
    throw OutOfMemory(gdi::DibImageBytes(rect.Width(), rect.Height(), 32),
                      "a target pane's bitmap");
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(gdi::DibImageBytes(rect.Width(), rect.Height(), 32),
                      "a target pane's bitmap");
  }
  return result;
}

}  // namespace check
