// A diagnosed copy's two index maps on the page, as inline SVG that reads with no script: the
// destination index across, the source index up, the platform's map as a thick pale band and
// the engine's as a dashed dark line on it, each destination where they differ marked with a
// cross (a ring where the engine writes nothing) and a bar under the axis. Each map is drawn
// a step per run (at most kMaxRuns), so that one plot stays within about 10 KB whatever the
// pane.
#pragma once

#include <string>
#include <string_view>

#include "check/probe/map_runs.h"

namespace check {

// One axis's plot: `axis` is "x" for the columns' map, "y" for the rows'; `about` names the
// copy for the read-out and the picture's alternative text.
std::string MapPlotSvg(const AxisRuns& runs, std::string_view axis, std::string_view about);

// The cross and the ring the plots mark mismatches with, once on the page.
std::string_view MapPlotMarks();

// Both plots with the legend, as a figure; nothing when neither map writes.
std::string MapPlotsFigure(const ProbePlot& plot, std::string_view about);

}  // namespace check
