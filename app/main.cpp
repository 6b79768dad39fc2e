// The entry sequence: initialise the application object, create the main form from its stored
// layout, run the loop until the main form closes.
#include <cstdio>
#include <exception>

#include "Unit1.h"

using vcl::Application;

namespace {

// Whatever escapes, a library's own exception types included, is said once by the application
// object (on standard error, or in a message box once a window is up); should saying it fail
// too, one plain line still does.
void reportUncaught() noexcept {
  try {
    Application->HandleException(std::current_exception());
  } catch (...) {
    std::fputs("stretchblt-test: stopped by an error that could not be shown\n", stderr);
  }
}

}  // namespace

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (...) {
    reportUncaught();
    return 1;
  }
  return 0;
}
