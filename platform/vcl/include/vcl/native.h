// The narrow interface through which the class library reaches native windows. The library
// works without it (no backend installed: forms keep their state and paint nothing), which is
// how the checker and the display-free tests run; the program installs a toolkit backend.
//
// Geometry is in device pixels, already scaled by the library: a backend draws and places
// exactly what it is told, one pixel for one pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gdi/dib.h"
#include "gdi/gdi.h"

namespace vcl::native {

struct FontSpec {
  std::string name;
  int pixelHeight = 11;  // character height (em), in pixels
  COLORREF color = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// Draws on a window's client area during a paint, in client coordinates.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void FillRect(const TRect& rect, COLORREF color) = 0;
  // Draws `dib` unscaled with its top-left pixel at (x, y), only inside `clip`. `dib` is 24 or
  // 32 bpp BI_RGB (the display's format or plain BGR); callers convert every other format
  // first (TBitmap::Draw does), and a painter draws nothing for one.
  virtual void DrawDib(int x, int y, const gdi::Dib& dib, const TRect& clip) = 0;
  // Draws one line of `text` (UTF-8) in `font`, from the left edge of `rect` and centred on its
  // height, clipped to it, over what is there. A painter without text draws nothing.
  virtual void DrawText(const TRect& /*rect*/, const std::string& /*text*/,
                        const FontSpec& /*font*/) {}
};

// What a top-level window reports. Calls come on the UI thread from the backend's loop; the
// library never lets an exception escape them.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void Paint(Painter& painter, const TRect& dirty) = 0;
  virtual void Activated() = 0;
  // The user asked to close (close box, system menu, close key). The window is hidden after.
  virtual void CloseRequested() = 0;
  // The window was destroyed from outside (by another client, or by a window manager that
  // went down with it): it is gone for good and shows nothing more.
  virtual void Destroyed() = 0;
  // The pointer moved to (x, y) in client pixels, over the client area or one of its buttons;
  // it left the window.
  virtual void PointerMoved(int /*x*/, int /*y*/) {}
  virtual void PointerLeft() {}
  // The wheel turned by whole notches: positive away from the user.
  virtual void WheelTurned(int /*notches*/) {}
  // A key that no button took went down: its virtual-key code (VK_F2, ...). True: it was used.
  virtual bool KeyDown(WORD /*key*/) { return false; }
  // The tooltip for the point (x, y) in client pixels; empty for none.
  virtual std::string HintAt(int /*x*/, int /*y*/) { return {}; }
};

// Virtual-key codes of the keys the class library itself answers.
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;
// Ctrl+C, as the platform's character message gives it (the control code ETX).
inline constexpr WORD CTRL_C = 0x03;

class Window {
 public:
  virtual ~Window() = default;
  virtual void SetCaption(const std::string& text) = 0;
  // Outer top-left corner on the screen, and the size of the client area.
  virtual void SetGeometry(int outerLeft, int outerTop, int clientWidth, int clientHeight) = 0;
  // The bytes of a Windows .ico file; a backend that cannot decode it keeps its own icon.
  virtual void SetIcon(std::span<const std::uint8_t> icoFile) = 0;
  virtual void Show() = 0;
  // Shows the window and leaves the keyboard with the window that has it.
  virtual void ShowInactive() { Show(); }
  // Gives the window the keyboard (as a click on it would).
  virtual void Activate() {}
  virtual void Hide() = 0;
  virtual void Invalidate(const TRect& rect) = 0;
  virtual bool IsActive() const = 0;
  // The client area as the screen would show it, children included, one pixel for one pixel,
  // as a 32 bpp top-down bitmap; nullopt where the backend cannot render it.
  virtual std::optional<gdi::Dib> GrabClient() { return std::nullopt; }
  // The same for `area` alone (client pixels, within the client area): a bitmap of its size
  // whose top-left pixel is the area's.
  virtual std::optional<gdi::Dib> GrabClientArea(const TRect& /*area*/) { return std::nullopt; }
};

class ButtonEvents {
 public:
  virtual ~ButtonEvents() = default;
  // A mouse click, or a key that activates the focused button (Space; Enter as well).
  virtual void Clicked() = 0;
};

class Button {
 public:
  virtual ~Button() = default;
  virtual void SetBounds(const TRect& rect) = 0;  // in the parent window's client pixels
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::unique_ptr<Window> CreateWindow(WindowEvents& events) = 0;
  virtual std::unique_ptr<Button> CreateButton(Window& parent, ButtonEvents& events) = 0;
  // The order in which Tab moves the keyboard focus among a window's buttons.
  virtual void SetTabOrder(Window& window, std::span<Button* const> order) = 0;
  // Runs the event loop until Quit(); returns the loop's exit code.
  virtual int Run() = 0;
  virtual void Quit() = 0;
  // Handles the events waiting, without waiting for more: a program that makes and ends windows
  // with no loop running (a batch that renders each one) would otherwise keep every window's
  // events queued to the end.
  virtual void ProcessMessages() {}
  // A modal message box with an error icon, an OK button and `title`.
  virtual void ShowError(const std::string& title, const std::string& message) = 0;
  // The screen's logical density in pixels per inch.
  virtual int LogicalDpi() const = 0;
  // The platform's button-face colour, which clBtnFace resolves to.
  virtual COLORREF ButtonFaceColor() const = 0;
  // Puts `text` on the desktop's clipboard, for other programs to paste.
  virtual void SetClipboardText(const std::string& /*text*/) {}
};

// The backend in use, or nullptr when there is none. The caller keeps ownership.
Backend* CurrentBackend() noexcept;
void SetBackend(Backend* backend) noexcept;

// What a backend tells the desktop and the user about the program it runs, from the program's
// version resource (see vcl/version_info.h); empty fields are left to the toolkit.
struct ProgramInfo {
  std::string name;           // the command a person invokes the program by
  std::string applicationId;  // reverse-DNS id that desktops match windows to launchers by
};

// A program's toolkit registers its factory from a static object in its own module, so that
// linking the toolkit in is all it takes; TApplication::Initialize() calls the factory. The
// factory throws std::runtime_error with a message for a person when it cannot start (no
// display, for instance).
using BackendFactory = std::unique_ptr<Backend> (*)(const ProgramInfo& program);
void RegisterBackendFactory(BackendFactory factory) noexcept;
BackendFactory RegisteredBackendFactory() noexcept;

}  // namespace vcl::native
