// A StretchBlt call asked for by --call or --calls: the destination rectangle in the pane and
// the source rectangle in the picture, each with signed extents, in StretchBlt's own argument
// order, and the stretch mode it runs in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace check {

struct StretchCall {
  std::string name;   // "NAME: " before it in a calls file; empty: none
  std::string where;  // where it was given, for a message: "--call" or "FILE:LINE"
  // What it checks, from a calls file's comment on it or above it; empty: none.
  std::string note;
  std::int32_t destX = 0;
  std::int32_t destY = 0;
  std::int32_t destWidth = 0;
  std::int32_t destHeight = 0;
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int32_t sourceWidth = 0;
  std::int32_t sourceHeight = 0;
  std::optional<int> mode;  // "@MODE"; none: the run's stretch mode

  // The call of StretchBlt's eight numbers, XD, YD, WD, HD, XS, YS, WS, HS, named `name`.
  static StretchCall Of(std::string name, const std::array<std::int32_t, 8>& n);
  // "XD,YD,WD,HD,XS,YS,WS,HS", with "@MODE" when it has one: the form --call reads.
  std::string Text() const;
  // How the reports name it: its name, or its text when it has none.
  std::string Label() const { return name.empty() ? Text() : name; }
};

}  // namespace check
