// The entry sequence: initialise the application object, create the main form from its stored
// layout, run the loop until the main form closes.
#include <exception>

#include "Unit1.h"

using vcl::Application;

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception&) {
    Application->HandleException(std::current_exception());
    return 1;
  }
  return 0;
}
