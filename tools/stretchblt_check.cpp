// Runs the test window's four copies with no display and says, pane by pane, whether each is
// right. Exit status: 0 all right, 1 a copy is wrong, 2 the input could not be used.
#include <cstdio>
#include <exception>
#include <iostream>

#include "Unit1.h"
#include "check/pane_check.h"

namespace {

void printReport(const check::CheckReport& report) {
  std::printf("%-14s %-8s %-10s %10s %8s  %s\n", "handler", "target", "size", "compared", "wrong",
              "verdict");
  for (const check::PaneResult& pane : report.panes) {
    char size[32];
    std::snprintf(size, sizeof size, "%d x %d", pane.width, pane.height);
    std::printf("%-14s %-8s %-10s %10lld %8lld  %s\n", pane.handler.c_str(), pane.target.c_str(),
                size, pane.compared, pane.wrong,
                pane.right()           ? "right"
                : pane.problem.empty() ? "WRONG"
                                       : pane.problem.c_str());
  }
  std::printf("source pane unchanged: %s\n", report.sourceUnchanged ? "yes" : "NO");
  std::printf("second round of clicks changes nothing: %s\n",
              report.secondRoundUnchanged ? "yes" : "NO");
}

}  // namespace

int main() {
  try {
    vcl::Application->CreateForm(Form1);
  } catch (const std::exception& error) {
    std::cerr << "stretchblt-check: the stored layout could not be used: " << error.what() << '\n';
    return 2;
  }
  try {
    const check::CheckReport report = check::CheckForm(*Form1);
    printReport(report);
    return report.right() ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "stretchblt-check: a copy failed: " << error.what() << '\n';
    return 1;
  }
}
