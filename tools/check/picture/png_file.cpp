#include "check/picture/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace check {

namespace {

// Where the bytes go (a file, or else memory), and where libpng's error handler or a failed
// write leaves its message before libpng jumps back.
struct Sink {
  std::FILE* out;
  std::vector<png_byte>* bytes;
  char error[200];
};

[[noreturn]] void stop(png_structp png, const char* prefix, const char* message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->error, sizeof sink->error, "%s%s", prefix, message);
  png_longjmp(png, 1);
}

void libpngError(png_structp png, png_const_charp message) {
  stop(png, "PNG encoder: ", message);
}

// Memory that cannot grow throws no exception here, where it would cross libpng's frames: it
// stops as libpng's own refusals do.
void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->out == nullptr) {
    bool grown = true;
    try {
      sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
      grown = false;
    }
    if (!grown) stop(png, "PNG encoder: ", "out of memory");
  } else if (std::fwrite(data, 1, length, sink->out) != length) {
    stop(png, "", std::strerror(errno));
  }
}

void flush(png_structp png) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->out != nullptr && std::fflush(sink->out) != 0) stop(png, "", std::strerror(errno));
}

// The checker's pictures are mostly flat colour (white panes, the window's grey) with a small
// picture in them: one filter (up) instead of libpng's trial of all five on every row, and
// zlib's run-length matching, encode them 3 to 4 times faster than the defaults at about the
// same size. Lossless either way.
void setSpeed(png_structp png) {
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(png, Z_RLE);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so this frame holds no object with a destructor: the jump
// may leave it at any call. The rows are filled here, outside libpng's frames, so that an
// exception from `rows` passes through no libpng frame. Returns false after an error.
bool writeImage(png_structp png, png_infop info, const RgbRows& rows, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  setSpeed(png);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width),
               static_cast<png_uint_32>(rows.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < rows.height; ++y) {
    rows.fill(y, {row, static_cast<std::size_t>(rows.width) * 3});
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_write_flush(png);
  return true;
}

struct WriteStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteStruct() { png_destroy_write_struct(&png, &info); }
};

void encode(Sink& sink, const RgbRows& rows) {
  std::vector<png_byte> row(static_cast<std::size_t>(rows.width) * 3);
  WriteStruct write;
  write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, libpngError, ignoreWarning);
  if (write.png != nullptr) write.info = png_create_info_struct(write.png);
  if (write.info == nullptr) throw std::runtime_error("PNG encoder: out of memory");
  png_set_write_fn(write.png, &sink, writeBytes, flush);
  if (!writeImage(write.png, write.info, rows, row.data())) throw std::runtime_error(sink.error);
}

}  // namespace

void WritePng(std::FILE* out, const RgbRows& rows) {
  Sink sink{out, nullptr, "PNG encoder: out of memory"};
  encode(sink, rows);
}

std::vector<std::uint8_t> EncodePng(const RgbRows& rows) {
  std::vector<png_byte> bytes;
  Sink sink{nullptr, &bytes, "PNG encoder: out of memory"};
  encode(sink, rows);
  return bytes;
}

}  // namespace check
