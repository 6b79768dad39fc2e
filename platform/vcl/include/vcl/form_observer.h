// What a form tells those that watch it (the loupe, see vcl/loupe.h): that its pixels may have
// changed, where the pointer is, the keys no control took, the wheel, and that it closes. Calls
// come from the form's event handling, never with an exception escaping to the native window.
//
// The names carry "Form" so that a form that watches another form (as the loupe does) keeps
// them apart from its own events.
#pragma once

#include "gdi/gdi.h"

namespace vcl {

class TFormObserver {
 public:
  virtual ~TFormObserver() = default;

  // Something on the form may look different (a button's handler ran).
  virtual void FormContentsChanged() {}
  // The pointer is at `point` on the client area (client pixels), over a pane or a button.
  virtual void FormPointerMoved(POINT /*point*/) {}
  virtual void FormPointerLeft() {}
  // A key that no control took; true: the observer used it, and later ones do not see it.
  virtual bool FormKeyDown(WORD /*key*/) { return false; }
  // The wheel over the form, in whole notches, positive away from the user.
  virtual void FormWheelTurned(int /*notches*/) {}
  // The form is closing: it still shows, and hides right after.
  virtual void FormClosing() {}
};

}  // namespace vcl
