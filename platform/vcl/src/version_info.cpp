/*
 * Turns Key=Value text into a version record, line by line, and does so for the program's own
 * resource. Empty lines, lines starting with # and unknown keys are passed over.
 */
#include "vcl/version_info.h"

#include <stdexcept>

#include "resources/resources.h"

namespace vcl {

namespace {

void setField(TVersionInfo& info, std::string_view key, std::string_view value) {
  if (key == "InternalName") info.internalName = value;
  if (key == "ApplicationId") info.applicationId = value;
  if (key == "FileVersion") info.fileVersion = value;
}

}  // namespace

TVersionInfo ParseVersionInfo(std::string_view text) {
  TVersionInfo info;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const auto end = text.find('\n');
    const std::string_view current = text.substr(0, end);
    // A last line without a newline must empty the text here: npos + 1 wraps to 0, which would
    // repeat the line forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (current.empty() || current.front() == '#') continue;
    const auto equals = current.find('=');
    if (equals == std::string_view::npos) {
      throw std::runtime_error("version resource, line " + std::to_string(line) +
                               ": expected Key=Value, found '" + std::string(current) + "'");
    }
    // Only the first equals sign splits, so "FileVersion=1=2" stores "1=2".
    setField(info, current.substr(0, equals), current.substr(equals + 1));
  }
  return info;
}

TVersionInfo ProgramVersionInfo() {
  const auto data = resources::Find("VERSIONINFO");
  return ParseVersionInfo(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace vcl
