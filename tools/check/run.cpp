/*
 * Takes a bitmap file to a checked window. LoadPicture reads and decodes the file, PrepareForm
 * puts the bitmap and an optional pane size into the form, and RunChecks then describes the source
 * and runs the form's checks. PrepareForm has to come before RunChecks, which takes the source and
 * pane size from Image1 as it stands. Files that cannot be used end in an InputError that begins
 * with the file's path.
 */
#include "run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "gdi/format_error.h"

namespace check {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& problem) {
  throw InputError(file.string() + ": " + problem);
}

// Reads errno, so it must be called straight after the system call that failed, before another
// call can change it.
[[noreturn]] void refuseWithReason(const std::filesystem::path& file, const char* what) {
  refuse(file, std::string(what) + ": " + std::strerror(errno));
}

// Closes the descriptor on each way out of readFile, including the exceptions thrown by the
// refusals; -1 means nothing was opened.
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
  // Checked before the size is used, as st_size says how much can be read only for a regular file.
  if (!S_ISREG(status.st_mode)) refuse(file, "not a regular file");
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > kMaxFileBytes) {
    refuse(file, "is " + std::to_string(size) + " bytes; expected at most " +
                     std::to_string(kMaxFileBytes) + " (" + std::to_string(kMaxFileBytes >> 20) +
                     " MiB)");
  }
  return static_cast<std::size_t>(size);
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from waiting: a named pipe without a writer would otherwise block
  // here, before checkedSize could refuse it.
  OpenFile in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (in.fd < 0 && errno == ENOENT) refuse(file, "no such file");
  if (in.fd < 0) refuseWithReason(file, "cannot be opened");
  std::vector<std::uint8_t> bytes(checkedSize(file, in.fd));
  // One read may return less than was asked for, so the loop goes on from `done` until the size
  // from fstat is reached. A signal's interruption is retried, and an end before that size is
  // refused rather than leaving zeros at the tail. An empty file skips the loop and gives an empty
  // vector.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t got = ::read(in.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) refuseWithReason(file, "cannot be read");
    if (got == 0) refuse(file, "cannot be read: it ended before its size (changed while read?)");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Counts the bits set in each mask: 0xF800, 0x07E0 and 0x001F give "5-6-5".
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

// Lowest byte first, whatever the machine's own order: 28 00 00 00 in hex gives 40. The caller
// must make sure that offset + 4 lies within the bytes.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}

// Of a file the reader took: biCompression (offset 30) is there when the header (its size at
// offset 14) has 20 bytes or more; the OS/2 2.x headers use the same codes for RLE.
std::string rowCompression(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kHeaderSize = 14, kCompression = 30;
  // The field takes bytes 30 to 33, so the file needs 34 bytes, and a header starting at 14 needs
  // 20 to reach its end. A shorter header has other data there, which must not be read as a
  // compression.
  if (bytes.size() < kCompression + 4 || u32At(bytes, kHeaderSize) < 20) return {};
  switch (u32At(bytes, kCompression)) {
    case BI_RLE8:
      return "RLE8";
    case BI_RLE4:
      return "RLE4";
    default:
      return {};
  }
}

}  // namespace

LoadedPicture LoadPicture(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = readFile(file);
  auto bitmap = std::make_unique<vcl::TBitmap>();
  // Format errors already say what is wrong with the file and pass with only its path added; their
  // handler must stay ahead of the general one.
  try {
    bitmap->LoadFromBmp(bytes);
  } catch (const gdi::FormatError& error) {
    refuse(file, error.what());
  } catch (const std::exception& error) {  // a bitmap the platform cannot make, say
    refuse(file, std::string("cannot be used: ") + error.what());
  }
  // The compression is looked up in the file's bytes only after the bitmap has accepted them.
  return {std::move(bitmap), rowCompression(bytes)};
}

void PrepareForm(TForm1& form, std::unique_ptr<vcl::TBitmap> picture,
                 std::optional<PaneSize> pane) {
  // A null picture leaves the form's present one in place, and no pane size leaves the layout's
  // bounds.
  if (picture) form.Image1->Picture()->SetGraphic(std::move(picture));
  if (!pane) return;
  // The source and the four other images get the same size, each keeping its top left corner.
  for (TImage* image : {form.Image1, form.Image2, form.Image3, form.Image4, form.Image5}) {
    image->SetBounds(image->Left(), image->Top(), pane->width, pane->height);
  }
}

std::string FormatName(const gdi::DibFormat& format) {
  const std::string depth = std::to_string(format.bitCount) + " bpp";
  // An 8-bit picture with 256 colours reads "8 bpp, colour table of 256". Deeper ones name their
  // masks under BI_BITFIELDS; 16 bits without masks are 5-5-5.
  if (format.bitCount <= 8) {
    return depth + ", colour table of " + std::to_string(format.palette.size());
  }
  if (format.compression == BI_BITFIELDS) return depth + " BI_BITFIELDS " + maskName(format);
  return depth + (format.bitCount == 16 ? " BI_RGB 5-5-5" : " BI_RGB");
}

RunResult RunChecks(TForm1& form, std::string file, std::string compression) {
  RunResult result;
  // The source is described before CheckForm works on the form. Without pixels in Image1 the
  // source keeps its default values, and the checks still run.
  if (const gdi::Dib* dib = PixelsOf(*form.Image1)) {
    result.source = {std::move(file), dib->format(), dib->topDown(),
                     dib->width(),    dib->height(), std::move(compression)};
  }
  const TRect rect = form.Image1->ClientRect();
  result.pane = {rect.Width(), rect.Height()};
  result.report = CheckForm(form);
  return result;
}

}  // namespace check
