// The run's results as JUnit XML (--junit), the format CI systems read: one testsuite per
// picture and engine, one testcase per copy.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "check/report/spill_file.h"
#include "check/run/picture_run.h"
#include "check/run/run_verdict.h"

namespace check {

// <testsuites name="stretchblt-check" tests failures errors skipped time> holding, for each
// picture, the suite "PICTURE / window" (the window's own copies: the four buttons, then the
// stretched ones) and "PICTURE / ENGINE" for each engine of --engine, each with one testcase
// per copy (classname the suite's name, name the handler and its target):
// - a wrong copy has <failure type="CLASS" message="CLASS: W of C pixels wrong"> (an engine's:
//   the class of its first natural row, when no row, natural or recipe, is right); every
//   engine row is listed in the testcase's <system-out>, recipes included;
// - an engine that cannot run here is <skipped message="REASON">, or an <error> when it was
//   named on its own (the run fails then);
// - a picture that cannot be used, or whose copy failed, is one suite "PICTURE" with one
//   testcase holding an <error> with the reason.
// Each suite has the properties "verdict" (the window's or the engine's) and "picture verdict";
// a last suite "verdict", of no testcase, has "run verdict" and "exit status".
// Times, in seconds: a suite's is how long its part of the run took; a testcase's is the copy's
// median with --time, and absent without. PICTURE is the file's name as OneLine writes it
// ("the stored picture" for none), so the XML holds no control character.
//
// Written as the run goes: each picture's suites go to a file with no name as the picture ends,
// only the totals stay in memory, and WriteTo puts them first, then every suite.
class JunitReport {
 public:
  // The file with no name is made beside the JUnit file, in `folder`.
  explicit JunitReport(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // A picture that has ended. Throws OutputError when the disk refuses.
  void Add(const PictureRun& run);

  // The whole file, with the run's `verdict` last. Throws std::runtime_error with the system's
  // reason.
  void WriteTo(std::FILE* out, const RunVerdict& verdict);

  // The counts and time of testcases, or of suites added up.
  struct Totals {
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    double seconds = 0;
  };

 private:
  std::filesystem::path folder_;
  Totals totals_;
  std::unique_ptr<SpillFile> suites_;  // made with the first picture
};

}  // namespace check
