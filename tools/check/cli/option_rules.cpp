/*
 * Holds the table of the checker's options, where each row joins an option's spelling and help to
 * the function that stores its value in Options. Reading a command line finds a row by name,
 * judges the argument by the row's fields and then calls its apply, while the help text and the
 * check of dependent options walk the same rows. A setter that cannot take its value throws
 * UsageError before it changes Options. A row is identified by its place in the array, so the
 * lookups hand out pointers and references into the table, not copies.
 */
#include "check/cli/option_rules.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "check/base/engine_instance.h"
#include "check/base/engine_names.h"
#include "check/base/printable.h"
#include "check/base/stretch_modes.h"
#include "engines/common/device_names.h"

namespace check {

namespace {

// An empty value does reach this point, from "--save=" or from an empty argument after --save, and
// would otherwise be stored as a folder that is set but has no name. Whether the folder exists is
// not looked at here.
void setSaveDir(Options& options, std::string_view dir) {
  if (dir.empty()) throw UsageError("--save needs a folder name");
  options.saveDir = std::filesystem::path(dir);
}

// Refuses only an empty name, as setSaveDir does. It is not compared with saveDir, since the two
// may be the same folder.
void setReportDir(Options& options, std::string_view dir) {
  if (dir.empty()) throw UsageError("--report needs a folder name");
  options.reportDir = std::filesystem::path(dir);
}

void setJunit(Options& options, std::string_view file) {
  if (file.empty()) throw UsageError("--junit needs a file name");
  options.junit = std::filesystem::path(file);
}

// A mode's name, or as much of it as tells it from the others ("h" for HALFTONE).
void setStretchMode(Options& options, std::string_view value) {
  // The number of names that begin with the value decides the outcome: none is an unknown mode,
  // one is the answer, and more make the value ambiguous.
  const std::vector<std::string_view> names = StretchModesBeginning(value);
  if (names.empty()) {
    throw UsageError("--mode " + OneLine(value) +
                     ": expected BLACKONWHITE, WHITEONBLACK, COLORONCOLOR or HALFTONE");
  }
  if (names.size() > 1) {
    std::string candidates;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Joins the names as a sentence would: two give "A or B", three give "A, B or C".
      candidates += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    }
    throw UsageError("--mode " + OneLine(value) + ": ambiguous: " + candidates);
  }
  // Looks up the full name of the one candidate left, not the text that was typed, which may be a
  // single letter.
  options.stretchMode = StretchModeNamed(names.front());
}

// ENGINE, ENGINE@DEVICE or all; whether DEVICE is one of the engine's here is known only once
// its module is asked (CheckEngineNames).
void addEngine(Options& options, std::string_view value) {
  const std::string name(value);
  const InstanceName instance = SplitInstance(name);
  const auto& names = EngineNames();
  // "all" is accepted as a word of its own before the list is consulted. For anything else only
  // the part naming the engine is compared, so gl@softpipe passes this test if gl is in the list.
  if (name != "all" && std::find(names.begin(), names.end(), instance.engine) == names.end()) {
    std::string known;
    // Every name leaves a comma and a space behind it, which the message's "ENGINE@DEVICE or all"
    // then follows.
    for (const std::string& n : names) known += n + ", ";
    throw UsageError("--engine " + OneLine(name) + ": expected one of " + known +
                     "ENGINE@DEVICE or all");
  }
  // Looks for the '@' itself, not for a device that is not empty, so "gl@" is put to the device
  // name test as well, while a plain "gl" skips it.
  if (name.find('@') != std::string::npos && !engines::IsDeviceName(instance.device)) {
    throw UsageError("--engine " + OneLine(name) +
                     ": a device's name is lower-case letters, digits and dashes");
  }
  // Keeps the text as typed, in the order given. The same engine named twice makes two entries
  // here.
  options.engines.push_back(name);
}

// The order of the rows is the order of the usage and the help. `needs` must be the long name of
// another row: usageOf compares it with `name`, and checkNeeds uses the row it finds without
// testing for null. A row with no `value` takes none, and its apply is called with an empty one.
// The initializers must keep the order of Rule's fields, and the lambdas must capture nothing, as
// apply is a plain function pointer.
constexpr Rule kRules[] = {
    {.name = "--pane",
     .value = "WxH",
     .help = "make all five panes W x H pixels instead of the stored layout's size; the copies use "
             "the source pane's rectangle",
     .apply = [](Options& options,
                 std::string_view value) { options.pane = ParsePaneSize(value); }},
    {.name = "--stretch",
     .value = "WxH",
     .help = "also copy the source pane's rectangle straight and mirrored (the buttons' four sign "
             "cases) onto a new W x H target each, stretching, and compare them with a reference "
             "of the stretch mode's own; rows stretched .. stretched-xy, files Stretch1.png .. "
             "Stretch4.png",
     .apply =
         [](Options& options, std::string_view value) {
           // The option and the bitmap are named because ParsePaneSize otherwise words its errors
           // for --pane.
           options.stretch = ParsePaneSize(value, "--stretch", "the stretched target's bitmap");
         }},
    {.name = "--mode",
     .value = "NAME",
     .needs = "--stretch",
     .help = "the targets' stretch mode for --stretch, in any letter case and as short as it "
             "stays unambiguous (h: HALFTONE): BLACKONWHITE (the "
             "default; AND of the source pixels that fall on one target pixel), WHITEONBLACK "
             "(OR), COLORONCOLOR (one of them) or HALFTONE (their mean)",
     .apply = setStretchMode},
    {.name = "--save",
     .value = "DIR",
     .help = "write source.png, Image2.png .. Image5.png, ImageN-diff.png for each wrong target "
             "(wrong pixels in magenta over a faded copy of what was expected) and window.png (the "
             "whole window after the clicks, drawn by Qt's offscreen platform, one pixel for one "
             "pixel); DIR is made if missing, and all of the files are there or none",
     .apply = setSaveDir},
    {.name = "--report",
     .value = "DIR",
     .help = "write DIR/index.html, a page of the run to open from disk in a browser (no network, "
             "no script needed to read it): a summary of every copy with its class first, then "
             "each copy's expected and actual picture side by side at 1:1 and magnified, and its "
             "difference picture where wrong; the picture's facts, the engines' versions, the "
             "machine, the date and the command line. Its pictures (PNG) lie beside it, written "
             "all at once or not at all as --save's are; DIR may be --save's folder or another",
     .apply = setReportDir},
    {.name = "--max-memory",
     .value = "SIZE",
     .help = "the most the run may hold at once (source, panes, stretched target, rendered "
             "window, the engines' copies), in bytes or with K, M, G or T, e.g. 2G; 1G by "
             "default. A run that needs more is refused before it starts",
     .apply = [](Options& options,
                 std::string_view value) { options.maxMemory = ParseMemorySize(value); }},
    {.name = "--engine",
     .value = "NAME",
     .help =
         "also run the copies (and those of --stretch) through a drawing engine: {engines}, or "
         "all; may be given more than once. An engine of more than one device (gl, vulkan) "
         "means each of its devices here, ENGINE@DEVICE one of them (gl@softpipe; --engines "
         "lists them). Each is asked in its own idioms (the engines other "
         "than gdi for the nearest pixel), each copy gets a class (right, shifted dx,dy: the "
         "engine's picture dx pixels right and dy down of the platform's, negative left and "
         "up; wrong-mirror, filtered, wrong, refused) and, where no idiom is right, a recipe: a "
         "call of the engine found to be right. With --save also ENGINE-TARGET.png for every "
         "row (-recipe, -idiom2) and ENGINE-TARGET-diff.png for each that is not right",
     .apply = addEngine},
    {.name = "--time",
     .needs = "--engine",
     .help = "the median time of each engine's copies alone, and of their upload and "
             "read-back, as ratios to gdi's copy alone in the same run",
     .apply = [](Options& options, std::string_view) { options.time = true; }},
    {.name = "--verbose",
     .help = "the engines' tables with every row's call (the natural idioms' too), each "
             "wrapped within 100 columns; without it only a recipe's call is shown",
     .apply = [](Options& options, std::string_view) { options.verbose = true; }},
    {.name = "--probe",
     .needs = "--engine",
     .help = "also run each engine's copies on the coordinate probe, a picture of the same size "
             "whose colours name their own coordinates, and diagnose each row from its index "
             "maps against the platform's (JSON: diagnosis); panes of at most 4095 x 4095",
     .apply = [](Options& options, std::string_view) { options.probe = true; }},
    {.name = "--json",
     .help = "print the results as JSON on standard output instead of a table",
     .apply = [](Options& options, std::string_view) { options.json = true; }},
    {.name = "--junit",
     .value = "FILE",
     .help = "also write the results as JUnit XML, as CI systems read it: a testsuite for each "
             "picture's own copies (\"PICTURE / window\") and one for each engine (\"PICTURE / "
             "ENGINE\"), a testcase per copy, a failure with the class and the counts, skipped "
             "for an engine that cannot run here (an error when it was named), an error for a "
             "picture that cannot be used; written under a temporary name and renamed, like "
             "--save",
     .apply = setJunit},
    {.name = "--engines",
     .alone = true,
     .help = "list the engines of --engine, their versions, the source format each is given, "
             "and whether each can run here (and why not); with --json as JSON",
     .apply = [](Options& options, std::string_view) { options.listEngines = true; }},
    {.name = "--version",
     .alone = true,
     .help = "print the program's name and version and exit",
     .apply = [](Options& options, std::string_view) { options.version = true; }},
    {.name = "--help",
     .shortName = "-h",
     .alone = true,
     .help = "print this text",
     .apply = [](Options& options, std::string_view) { options.help = true; }},
};

// RuleIndex is used as a bit number in a RuleSet, which has kMaxRules bits. The table has 15 rows;
// one past the 32nd would index outside the set, so kMaxRules has to grow with it.
static_assert(std::size(kRules) <= kMaxRules);

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep
// references to its rows.
std::span<const Rule> OptionRules() noexcept {
  return kRules;
}

// Works by subtracting addresses, so `rule` must be an element of the table itself, as OptionRules
// and FindRule give it; a copy of a row has no place in the array. --pane is 0, --stretch 1 and
// --mode 2.
std::size_t RuleIndex(const Rule& rule) noexcept {
  return static_cast<std::size_t>(&rule - kRules);
}

// Tells the row by its setter: addEngine appends to a list, while the other rows overwrite a field
// or set a flag, where a second use would replace or repeat the first. A new option that collects
// values has to be added here too.
bool Repeatable(const Rule& rule) noexcept {
  return rule.apply == addEngine;
}

const Rule* FindRule(std::string_view name) noexcept {
  for (const Rule& rule : kRules) {
    // The match is exact, in letter case and length. Without the test for an empty shortName, an
    // empty argument would match the first row that has no short name and be read as --pane.
    if (name == rule.name || (!rule.shortName.empty() && name == rule.shortName)) return &rule;
  }
  return nullptr;
}

}  // namespace check
