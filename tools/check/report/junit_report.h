// The run's results as JUnit XML (--junit), the format CI systems read: one testsuite per
// picture and engine, one testcase per copy.
#pragma once

#include <string>
#include <vector>

#include "check/run/picture_run.h"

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
// Times, in seconds: a suite's is how long its part of the run took; a testcase's is the copy's
// median with --time, and absent without. PICTURE is the file's name as OneLine writes it
// ("the stored picture" for none), so the XML holds no control character.
std::string JunitXml(const std::vector<PictureRun>& runs);

}  // namespace check
