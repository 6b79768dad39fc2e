// A diagnosed copy's two index maps on the page, as inline SVG that reads with no script: the
// destination index across, the source index up, the platform's map as a thick pale band and
// the engine's as a dashed dark line on it, each destination where they differ marked with a
// cross (a ring where the engine writes nothing) and a bar under the axis. Each map is drawn
// a step per run (at most kMaxRuns), so that one plot stays within about 10 KB whatever the
// pane.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "check/probe/map_runs.h"

namespace check {

// The parts of plots drawn once and shown again by reference (<use>): on a page of many calls
// every engine plots the same maps, the platform's alike in all of them and an engine's alike
// the platform's where it is right, and the axes of a call alike for every engine.
class PlotShapes {
 public:
  // `prefix` makes the ids its own on the page ("g1-").
  explicit PlotShapes(std::string prefix) : prefix_(std::move(prefix)) {}
  // A reference to `shape` (an SVG element without an id) in the class `cls`, the shape made
  // the first time it is asked for.
  std::string Use(std::string_view cls, const std::string& shape);
  // The shapes made since the last call, as a hidden <svg> to write before the plots that use
  // them (outside any folded part of the page); empty when there are none.
  std::string TakeDefinitions();

 private:
  std::string prefix_;
  std::map<std::string, std::string> ids_;  // shape -> its id
  std::string fresh_;
};

// One axis's plot: `axis` is "x" for the columns' map, "y" for the rows'; `about` names the
// copy for the read-out and the picture's alternative text. With `shapes`, its maps and axes
// are references to the shapes there.
std::string MapPlotSvg(const AxisRuns& runs, std::string_view axis, std::string_view about,
                       PlotShapes* shapes = nullptr);

// The cross and the ring the plots mark mismatches with, once on the page.
std::string_view MapPlotMarks();

// Both plots with the legend, as a figure; nothing when neither map writes. With `shapes`, the
// legend is left to MapPlotsLegend, once before the figures, and their shapes are shared.
std::string MapPlotsFigure(const ProbePlot& plot, std::string_view about,
                           PlotShapes* shapes = nullptr);

// How to read the plots, as a figure says below them after "the index maps on the probe: ".
std::string MapPlotsLegend();

}  // namespace check
