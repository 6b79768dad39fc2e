/*
 * Turns requests, response headers and job results into bytes and back. Writer and Reader walk the
 * fields in a fixed order with no tags between them, so an encoder and its decoder have to change
 * together. A response is a header followed by results encoded one by one, and each result is
 * decoded against its job, because the pixel count is worked out from the job and not sent.
 * Decoding throws WireError on a bad magic, a number over its limit, too few bytes or bytes left
 * over. Frame puts a length before a message, and FrameLength reads that length back under a
 * limit.
 */
#include "engines/wire.h"

#include <bit>
#include <cstring>

namespace engines {

namespace {

// Sent low byte first, so 0x51424553 goes out as 53 45 42 51, which reads as the letters beside
// it.
constexpr std::uint32_t kRequestMagic = 0x51424553;   // "SEBQ"
constexpr std::uint32_t kResponseMagic = 0x52424553;  // "SEBR"

// Which step times a result carries.
constexpr std::uint32_t kUpload = 1;
constexpr std::uint32_t kRead = 2;
constexpr std::uint32_t kDrawAlone = 4;

// Appends each value to one growing buffer, integers low byte first whatever the machine's own
// order: 0x01020304 becomes 04 03 02 01.
class Writer {
 public:
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
  void u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value));
    u32(static_cast<std::uint32_t>(value >> 32));
  }
  void f64(double value) { u64(std::bit_cast<std::uint64_t>(value)); }
  // A text longer than kMaxText is cut without notice, since Reader::text would refuse it. The cut
  // counts bytes, so it can fall inside a multi-byte character.
  void text(const std::string& value) {
    const std::size_t size = std::min(value.size(), kMaxText);
    u32(static_cast<std::uint32_t>(size));
    bytes_.insert(bytes_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(size));
  }
  // No length goes before the data; the reader has to know the size from fields it has already
  // read.
  void raw(std::span<const std::uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }
  // Moves the buffer out, so this is the last call on a Writer.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Every read asks what remains first.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint32_t u32(const char* field) {
    need(4, field);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[at_ + i]} << (8 * i);
    at_ += 4;
    return value;
  }
  std::int32_t i32(const char* field) { return static_cast<std::int32_t>(u32(field)); }
  std::uint64_t u64(const char* field) {
    // Read in a statement of its own because C++ does not fix the order in which the operands of |
    // are evaluated, and the low half comes first.
    const std::uint64_t low = u32(field);
    return low | std::uint64_t{u32(field)} << 32;
  }
  double f64(const char* field) { return std::bit_cast<double>(u64(field)); }
  // The limit itself is allowed. The offset is taken before the read, so the error points at where
  // the field starts.
  std::uint32_t bounded(const char* field, std::uint64_t max) {
    const std::size_t offset = at_;
    const std::uint32_t value = u32(field);
    if (value > max) {
      fail(field, offset, std::to_string(value) + ", expected at most " + std::to_string(max));
    }
    return value;
  }
  std::string text(const char* field) {
    const std::size_t size = bounded(field, kMaxText);
    need(size, field);
    std::string value(reinterpret_cast<const char*>(bytes_.data() + at_), size);
    at_ += size;
    return value;
  }
  std::vector<std::uint8_t> raw(std::size_t size, const char* field) {
    // Checked before the vector is made, so a size taken from the message cannot allocate more
    // than the message holds.
    need(size, field);
    std::vector<std::uint8_t> value(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return value;
  }
  // Every decoder of a whole message ends with this, so surplus bytes are an error and not
  // ignored.
  void end() const {
    if (at_ != bytes_.size()) {
      fail("end", at_, std::to_string(bytes_.size() - at_) + " bytes more than expected");
    }
  }
  [[noreturn]] static void fail(const char* field, std::size_t offset, const std::string& what) {
    throw WireError(std::string(field) + " at offset " + std::to_string(offset) + ": " + what);
  }

 private:
  void need(std::size_t size, const char* field) const {
    // Written as a subtraction because at_ + size could overflow, while at_ never passes the end.
    // With 10 bytes and at_ at 8, asking for 4 finds 2 left and throws.
    if (size > bytes_.size() - at_) {
      fail(field, at_,
           "needs " + std::to_string(size) + " bytes, " + std::to_string(bytes_.size() - at_) +
               " remain");
    }
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::size_t pixelBytes(const StretchbltCopy& copy) {
  return static_cast<std::size_t>(copy.destWidth) * static_cast<std::size_t>(copy.destHeight) * 4;
}

// Follows the order in which Encode writes a copy.
StretchbltCopy readCopy(Reader& in) {
  StretchbltCopy copy{};
  copy.x = in.i32("copy.x");
  copy.y = in.i32("copy.y");
  copy.width = in.i32("copy.width");
  copy.height = in.i32("copy.height");
  // Read as unsigned, so a negative side is refused too: -1 arrives as 4294967295, over the limit.
  // pixelBytes can then multiply the sides without a sign to worry about.
  copy.destWidth = static_cast<std::int32_t>(in.bounded("copy.destWidth", kMaxSide));
  copy.destHeight = static_cast<std::int32_t>(in.bounded("copy.destHeight", kMaxSide));
  copy.idiom = in.bounded("copy.idiom", kMaxIdioms - 1);
  copy.biasX = in.i32("copy.biasX");
  copy.biasY = in.i32("copy.biasY");
  copy.stretchMode = static_cast<std::int32_t>(in.bounded("copy.stretchMode", 4));
  copy.destX = in.i32("copy.destX");
  copy.destY = in.i32("copy.destY");
  copy.destExtentX = in.i32("copy.destExtentX");
  copy.destExtentY = in.i32("copy.destExtentY");
  copy.recipeKind = in.u32("copy.recipeKind");
  // The number of values is the array's own length and is not sent, so both sides need the same
  // StretchbltCopy.
  for (double& value : copy.recipe) value = in.f64("copy.recipe");
  return copy;
}

Response readHeader(Reader& in, const Request& request) {
  if (in.u32("magic") != kResponseMagic) Reader::fail("magic", 0, "not an engine response");
  Response response;
  response.available = in.bounded("available", 1) == 1;
  response.version = in.text("version");
  response.format = in.text("format");
  response.reason = in.text("reason");
  response.idioms.resize(in.bounded("idioms", kMaxIdioms));
  for (std::string& idiom : response.idioms) idiom = in.text("idiom");
  // Limited by the idioms just read, so it has to come after them.
  response.naturalCount = in.bounded("naturalCount", response.idioms.size());
  response.flags = in.u32("flags");
  const std::size_t results = in.bounded("results", request.jobs.size());
  // An engine that is available owes one result per job; one that is not may announce fewer.
  if (response.available && results != request.jobs.size()) {
    Reader::fail("results", 0, std::to_string(results) + ", expected one per job");
  }
  response.results.resize(results);
  return response;
}

JobResult readResult(Reader& in, const Job& job) {
  JobResult result;
  result.ok = in.bounded("ok", 1) == 1;
  result.message = in.text("message");
  result.call = in.text("call");
  result.medianNanoseconds = in.u64("time");
  const std::uint32_t steps = in.bounded("steps", kUpload | kRead | kDrawAlone);
  // Both times are present in every result, zero when not measured. They are read regardless to
  // keep the position right, and the bits in `steps` decide whether they are kept.
  const std::uint64_t upload = in.u64("upload time");
  const std::uint64_t read = in.u64("read-back time");
  result.drawAlone = (steps & kDrawAlone) != 0;
  if (steps & kUpload) result.uploadNanoseconds = upload;
  if (steps & kRead) result.readNanoseconds = read;
  // Pixels follow only a successful result whose job asked for them, and their size comes from the
  // job's pane.
  if (result.ok && job.wantPixels) result.pixels = in.raw(pixelBytes(job.copy), "result pixels");
  return result;
}

}  // namespace

// Writes the fields as they are; the limits are applied by DecodeRequest on the other side.
std::vector<std::uint8_t> Encode(const Request& request) {
  Writer out;
  out.u32(kRequestMagic);
  out.i32(request.width);
  out.i32(request.height);
  out.raw(request.bgr);
  out.u32(static_cast<std::uint32_t>(request.jobs.size()));
  for (const Job& job : request.jobs) {
    for (const std::int32_t value : {job.copy.x, job.copy.y, job.copy.width, job.copy.height,
                                     job.copy.destWidth, job.copy.destHeight}) {
      out.i32(value);
    }
    out.u32(job.copy.idiom);
    out.i32(job.copy.biasX);
    out.i32(job.copy.biasY);
    out.i32(job.copy.stretchMode);
    for (const std::int32_t value :
         {job.copy.destX, job.copy.destY, job.copy.destExtentX, job.copy.destExtentY}) {
      out.i32(value);
    }
    out.u32(job.copy.recipeKind);
    for (const double value : job.copy.recipe) out.f64(value);
    out.u32(job.repeats);
    out.u32(job.wantPixels ? 1 : 0);
  }
  return out.take();
}

Request DecodeRequest(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  if (in.u32("magic") != kRequestMagic) Reader::fail("magic", 0, "not an engine request");
  Request request;
  request.width = static_cast<int>(in.bounded("width", kMaxSide));
  request.height = static_cast<int>(in.bounded("height", kMaxSide));
  // Three bytes a pixel with no row padding, so a 2 by 2 picture is 12 bytes. The sides are
  // widened before multiplying.
  request.bgr =
      in.raw(static_cast<std::size_t>(request.width) * 3 * static_cast<std::size_t>(request.height),
             "pixels");
  // The count is bounded before the resize, which would otherwise allocate whatever number was
  // sent.
  request.jobs.resize(in.bounded("jobs", kMaxJobs));
  for (Job& job : request.jobs) {
    job.copy = readCopy(in);
    job.repeats = in.bounded("repeats", 1000);
    job.wantPixels = in.bounded("wantPixels", 1) == 1;
  }
  in.end();
  return request;
}

// The number of results is passed in separately, because the results themselves are not part of
// this message.
std::vector<std::uint8_t> EncodeHeader(const Response& response, std::size_t results) {
  Writer out;
  out.u32(kResponseMagic);
  out.u32(response.available ? 1 : 0);
  out.text(response.version);
  out.text(response.format);
  out.text(response.reason);
  out.u32(static_cast<std::uint32_t>(response.idioms.size()));
  for (const std::string& idiom : response.idioms) out.text(idiom);
  out.u32(response.naturalCount);
  out.u32(response.flags);
  out.u32(static_cast<std::uint32_t>(results));
  return out.take();
}

std::vector<std::uint8_t> EncodeResult(const JobResult& result) {
  Writer out;
  out.u32(result.ok ? 1 : 0);
  out.text(result.message);
  out.text(result.call);
  out.u64(result.medianNanoseconds);
  // A bit is set when the optional holds a value, so a measured time of 0 differs from one not
  // taken.
  out.u32((result.uploadNanoseconds ? kUpload : 0) | (result.readNanoseconds ? kRead : 0) |
          (result.drawAlone ? kDrawAlone : 0));
  out.u64(result.uploadNanoseconds.value_or(0));
  out.u64(result.readNanoseconds.value_or(0));
  out.raw(result.pixels);
  return out.take();
}

Response DecodeHeader(std::span<const std::uint8_t> bytes, const Request& request) {
  Reader in(bytes);
  Response response = readHeader(in, request);
  in.end();
  return response;
}

JobResult DecodeResult(std::span<const std::uint8_t> bytes, const Job& job) {
  Reader in(bytes);
  JobResult result = readResult(in, job);
  in.end();
  return result;
}

// The most a result can take: two texts, each with a 4-byte length, the fixed fields and any
// pixels. The fixed fields are 4 + 8 + 4 + 8 + 8 = 32 bytes, so 64 leaves room.
std::uint64_t MaxResultBytes(const Job& job) {
  return 2 * (kMaxText + 4) + 64 + (job.wantPixels ? pixelBytes(job.copy) : 0);
}

// The length does not count its own four bytes: a 5-byte message becomes 9 bytes, starting 05 00
// 00 00.
std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> message) {
  Writer out;
  out.u32(static_cast<std::uint32_t>(message.size()));
  out.raw(message);
  return out.take();
}

// Throws when the length is over `limit`, so a caller can check it before making room for the
// message.
std::uint32_t FrameLength(std::span<const std::uint8_t, 4> prefix, std::uint64_t limit) {
  Reader in(prefix);
  return in.bounded("frame length", limit);
}

}  // namespace engines
