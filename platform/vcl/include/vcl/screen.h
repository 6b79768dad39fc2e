// What the program knows of the screen.
#pragma once

namespace vcl {

class TScreen {
 public:
  // The screen's logical density: the backend's, or 96 without one.
  int PixelsPerInch() const;
};

extern TScreen* Screen;

}  // namespace vcl
