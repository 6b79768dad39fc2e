// The report of a run's pictures, as a table for a person and as JSON. A run of one picture
// (the stored one, or one file) reports as it always has; a run of many reports each picture
// in turn and then one line per picture with its verdict.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>
#include <vector>

#include "check/cli/options.h"
#include "check/run/picture_run.h"

namespace check {

// `saveDir`: where --save put the runs' outputs (PictureRun::outputs), or null. The verdict's
// lines come last, after `before` (whole lines: where the page was written, say).
void PrintPictures(std::ostream& out, const std::vector<PictureRun>& runs, const Options& options,
                   const std::filesystem::path* saveDir, bool many, std::string_view before = {});

// Writes the JSON of the run, indented by two, and a newline, its first member "schema"
// (kJsonSchema). One picture: the object of json_report.h with "windowVerdict", "engines",
// "stretch" and "saved" as the options ask, its "verdict" the picture's (the window's and its
// engines'), then "status". Many: {"pictures": [one object per picture, without "stretch"],
// "stretch", "verdict", "status"}, each picture's object made as it is written; a picture that
// could not be used, or whose copy failed, is {"source": {"file"}, "problem", "verdict":
// "unusable" or "failed", "status"}. Every verdict and status is RunVerdict's (run_verdict.h),
// the one the exit status is made from. The members of `after` follow the others.
void WritePicturesJson(std::ostream& out, const std::vector<PictureRun>& runs,
                       const Options& options, const std::filesystem::path* saveDir, bool many,
                       const nlohmann::ordered_json& after);

}  // namespace check
