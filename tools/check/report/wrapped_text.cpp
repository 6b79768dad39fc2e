#include "check/report/wrapped_text.h"

#include <algorithm>

namespace check {

std::string Wrapped(std::string_view line, int indent, int width) {
  const std::size_t margin = static_cast<std::size_t>(std::clamp(indent, 0, width / 2));
  std::size_t room = static_cast<std::size_t>(width);
  std::string out;
  while (line.size() > room) {
    // A break inside the line's own indentation would print nothing.
    const std::size_t leading = std::min(line.find_first_not_of(' '), line.size());
    std::size_t cut = line.rfind(' ', room);
    // A word longer than the line (a path) stays whole, past the width, so that it can be
    // searched for and copied.
    if (cut == std::string_view::npos || cut <= leading) cut = line.find(' ', room);
    if (cut == std::string_view::npos) break;
    out.append(line.substr(0, cut)).append("\n").append(margin, ' ');
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    room = static_cast<std::size_t>(width) - margin;
  }
  return out.append(line).append("\n");
}

}  // namespace check
