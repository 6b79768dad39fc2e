/*
 * Holds one graphic, passes on its changes and loads it from a layout's binary data. That data
 * starts with a length byte and a class name, and the rest goes to the reader of the graphic
 * itself. The new graphic is installed only after it has been read, so a read that throws leaves
 * the old one in place.
 */
#include "vcl/picture.h"

#include <string>

#include "gdi/byte_reader.h"

namespace vcl {

namespace {

// The graphic classes a picture stream may name.
std::unique_ptr<TGraphic> makeGraphic(const std::string& className, std::size_t offset) {
  if (className == "TBitmap") return std::make_unique<TBitmap>();
  throw gdi::FormatError("class name", offset,
                         "is '" + className + "'; expected TBitmap, the only graphic class");
}

}  // namespace

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  // A null graphic clears the picture, and that is reported as a change too.
  if (graphic_) graphic_->OnChange = [this] { Changed(); };
  Changed();
}

TBitmap* TPicture::Bitmap() const noexcept {
  return dynamic_cast<TBitmap*>(graphic_.get());
}

void TPicture::ReadData(std::span<const std::uint8_t> data) {
  gdi::ByteReader reader(data);
  const std::uint8_t nameLength = reader.u8("class name length");
  const std::size_t nameOffset = reader.offset();
  const auto name = reader.bytes("class name", nameLength);
  std::unique_ptr<TGraphic> graphic =
      makeGraphic(std::string(name.begin(), name.end()), nameOffset);
  // The graphic's own data follows the name: for TBitmap, after 1 + 7 = 8 bytes.
  graphic->ReadData(data.subspan(reader.position()), reader.offset());
  SetGraphic(std::move(graphic));
}

const PropertyTable& TPicture::ClassProperties() {
  static const PropertyTable table(
      nullptr, {
                   Property<TPicture>("Data",
                                      [](TPicture& picture, const LayoutValue& value) {
                                        picture.ReadData(value.AsBinary());
                                      }),
               });
  return table;
}

}  // namespace vcl
