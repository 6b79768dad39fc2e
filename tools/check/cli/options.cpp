#include "check/cli/options.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <iterator>

#include "check/base/engine_names.h"
#include "check/base/stretch_modes.h"
#include "gdi/dib.h"

namespace check {

namespace {

int parseDimension(std::string_view digits, std::string_view whole, std::string_view option) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || value < 1 ||
      value > gdi::kMaxDimension) {
    throw UsageError(std::string(option) + " " + std::string(whole) +
                     ": expected WxH, two whole numbers from 1 to " +
                     std::to_string(gdi::kMaxDimension));
  }
  return value;
}

// Splits "--name=value" into name and value; a bare "--name" has no value.
struct Argument {
  std::string_view name;
  std::optional<std::string_view> value;
};

Argument split(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

class Reader {
 public:
  explicit Reader(std::span<const std::string_view> arguments) : arguments_(arguments) {}
  bool done() const { return next_ >= arguments_.size(); }
  std::string_view take() { return arguments_[next_++]; }
  std::string_view valueFor(const Argument& option) {
    if (option.value) return *option.value;
    if (done()) throw UsageError(std::string(option.name) + " needs a value");
    return take();
  }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
};

void addPicture(Options& options, std::string_view path) {
  if (path.empty()) throw UsageError("a picture's file name is empty");
  options.pictures.emplace_back(path);
}

void setSaveDir(Options& options, std::string_view dir) {
  if (dir.empty()) throw UsageError("--save needs a folder name");
  options.saveDir = std::filesystem::path(dir);
}

void setReportDir(Options& options, std::string_view dir) {
  if (dir.empty()) throw UsageError("--report needs a folder name");
  options.reportDir = std::filesystem::path(dir);
}

void setJunit(Options& options, std::string_view file) {
  if (file.empty()) throw UsageError("--junit needs a file name");
  options.junit = std::filesystem::path(file);
}

void setStretchMode(Options& options, std::string_view value) {
  options.stretchMode = StretchModeNamed(value);
  if (!options.stretchMode) {
    throw UsageError("--mode " + std::string(value) +
                     ": expected BLACKONWHITE, WHITEONBLACK, COLORONCOLOR or HALFTONE");
  }
}

void addEngine(Options& options, std::string_view value) {
  const std::string name(value);
  const auto& names = EngineNames();
  if (name != "all" && std::find(names.begin(), names.end(), name) == names.end()) {
    std::string known;
    for (const std::string& n : names) known += n + ", ";
    throw UsageError("--engine " + name + ": expected one of " + known + "or all");
  }
  options.engines.push_back(name);
}

// One option: its names, the value it takes, an option it needs, its help, and what it sets.
// The usage, the help text and the cross-option checks are made from this table: a new option
// is a row.
struct Rule {
  std::string_view name;
  std::string_view shortName = {};  // empty: none
  std::string_view value = {};      // the value's name in the usage ("WxH"); empty: takes none
  std::string_view needs = {};      // an option that must be given with it; empty: none
  bool alone = false;               // given on its own (--help): not in the run's synopsis
  std::string_view help;            // one paragraph, wrapped by HelpText
  void (*apply)(Options&, std::string_view value) = nullptr;
};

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
           options.stretch = ParsePaneSize(value, "--stretch", "the stretched target's bitmap");
         }},
    {.name = "--mode",
     .value = "NAME",
     .needs = "--stretch",
     .help = "the targets' stretch mode for --stretch, in any letter case: BLACKONWHITE (the "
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
     .help = "also run the copies (and those of --stretch) through a drawing engine: gdi (our "
             "raster core), pixman, cairo, qt, xrender (the X server in DISPLAY), gl (OpenGL ES "
             "through EGL), vulkan, sdl, or all; may be given more than once. Each is asked in "
             "its own idioms (the engines other than gdi for the nearest pixel), each copy gets "
             "a class (right, shifted dx,dy, wrong-mirror, filtered, wrong, refused) and, where "
             "no idiom is right, a recipe: a call of the engine found to be right. With --save "
             "also ENGINE-TARGET.png for every row (-recipe, -idiom2) and ENGINE-TARGET-diff.png "
             "for each that is not right",
     .apply = addEngine},
    {.name = "--time",
     .needs = "--engine",
     .help = "the median time of each engine's copies, as a ratio to gdi's in the same run",
     .apply = [](Options& options, std::string_view) { options.time = true; }},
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

constexpr std::size_t kRuleCount = std::size(kRules);

// Given once each, but for --engine, which names one engine at a time.
bool repeatable(const Rule& rule) {
  return rule.apply == addEngine;
}

const Rule* findRule(std::string_view name) {
  for (const Rule& rule : kRules) {
    if (name == rule.name || (!rule.shortName.empty() && name == rule.shortName)) return &rule;
  }
  return nullptr;
}

// Reads one option, each at most once; returns false when `text` is not an option.
bool readOption(Options& options, Reader& reader, std::string_view text,
                std::bitset<kRuleCount>& seen) {
  const Argument argument = split(text);
  const Rule* rule = findRule(argument.name);
  if (rule == nullptr) {
    if (text.size() > 1 && text.starts_with('-')) {
      throw UsageError("unknown option " + std::string(text));
    }
    return false;
  }
  const std::string name(rule->name);
  const bool takesValue = !rule->value.empty();
  if (!takesValue && argument.value) {
    throw UsageError(name + " takes no value; found " + std::string(text));
  }
  const std::string_view value = takesValue ? reader.valueFor(argument) : "";
  const auto index = static_cast<std::size_t>(rule - kRules);
  if (seen[index] && !repeatable(*rule)) {
    throw UsageError(name + " given twice; give each option once");
  }
  seen[index] = true;
  rule->apply(options, value);
  return true;
}

void checkNeeds(const std::bitset<kRuleCount>& seen) {
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    const Rule& rule = kRules[i];
    if (!seen[i] || rule.needs.empty()) continue;
    const Rule* needed = findRule(rule.needs);
    if (!seen[static_cast<std::size_t>(needed - kRules)]) {
      throw UsageError(std::string(rule.name) + " needs " + std::string(needed->name) + " " +
                       std::string(needed->value));
    }
  }
}

// ---- The help text, made from the table and wrapped at 80 columns.

constexpr std::size_t kColumns = 80;
constexpr std::size_t kHelpIndent = 16;  // where an option's help starts

// `words` wrapped into lines of at most kColumns, the first after `first` (which it follows on
// its line when that leaves room), the others indented by `indent` spaces.
std::string wrap(std::string_view first, std::string_view words, std::size_t indent) {
  std::string out(first);
  std::size_t column = out.size();
  if (!out.empty() && column >= indent && !words.empty()) {  // no room: the text below the name
    out += '\n';
    column = 0;
  }
  bool lineEmpty = true;
  while (!words.empty()) {
    const std::size_t end = std::min(words.find(' '), words.size());
    const std::string_view word = words.substr(0, end);
    words.remove_prefix(std::min(end + 1, words.size()));
    if (!lineEmpty && column + 1 + word.size() > kColumns) {
      out += '\n';
      column = 0;
      lineEmpty = true;
    }
    if (column < indent) out.append(indent - column, ' '), column = indent;
    if (!lineEmpty) out += ' ', ++column;
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  return out + '\n';
}

std::string usageOf(const Rule& rule) {
  std::string usage = "[" + std::string(rule.name);
  if (!rule.value.empty()) usage += " " + std::string(rule.value);
  for (const Rule& other : kRules) {
    if (other.needs == rule.name) usage += " " + usageOf(other);
  }
  return usage + "]";
}

std::string synopsis(std::string_view program) {
  std::string words;
  for (const Rule& rule : kRules) {
    if (!rule.alone && rule.needs.empty()) words += usageOf(rule) + " ";
  }
  words += "[PICTURE.bmp|DIR]...";
  // Break only between options: the spaces inside one become no-break spaces for the wrap.
  std::string joined;
  int depth = 0;
  for (const char c : words) {
    depth += (c == '[') - (c == ']');
    joined += c == ' ' && depth > 0 ? '\x01' : c;
  }
  const std::string head = "usage: " + std::string(program);
  std::string out = wrap(head, joined, head.size() + 1);
  for (char& c : out) c = c == '\x01' ? ' ' : c;
  for (const Rule& rule : kRules) {
    if (rule.alone) out += "       " + std::string(program) + " " + std::string(rule.name) + "\n";
  }
  return out;
}

std::string optionHelp(const Rule& rule) {
  std::string names = "  ";
  if (!rule.shortName.empty()) names += std::string(rule.shortName) + ", ";
  names += rule.name;
  if (!rule.value.empty()) names += " " + std::string(rule.value);
  return wrap(names, rule.help, kHelpIndent);
}

constexpr std::string_view kAbout =
    "Runs the test window's four copies (straight, mirrored top to bottom, left to right, and "
    "both) with no display, through the window's own button handlers, and compares every pixel "
    "of each target pane with an expectation computed independently of the copy routine.";

constexpr std::string_view kPictureHelp =
    "a Windows BMP file of any format (1, 4, 8 bpp with a colour table, RLE4/RLE8, 16 bpp 5-5-5 "
    "or bit fields, 24 bpp, 32 bpp plain or bit fields) to put in the source pane instead of the "
    "stored picture; at most 256 MiB";

constexpr std::string_view kFolderHelp =
    "a folder of pictures: its .bmp files (any letter case), sorted by name, not those of its "
    "subfolders; a folder with none counts as a picture that cannot be used. Several pictures, "
    "or a folder, run one after another, each in a window of its own: the report gives each "
    "picture's rows, then one line per picture with its verdict, and a picture that cannot be "
    "used is reported there while the others still run. With --save DIR each picture's files "
    "go into DIR/NAME (its file's name without .bmp, made unique by -2, -3, ...); --json gives "
    "an object with a \"pictures\" array";

constexpr std::string_view kPixels =
    "What a target pixel must hold: the colour its source pixel stands for (a colour table "
    "entry, an index past the table is black; 16-bit and bit-field channels widened to 8 bits by "
    "repeating their top bits; 24 and 32 bpp bytes), as a 32 bpp pixel B, G, R, 0; a 32 bpp "
    "BI_RGB source, or bit fields with BI_RGB's masks, carries its fourth byte as well. Where "
    "the copy's mapping falls outside the picture, the pane's white stays.";

constexpr std::string_view kExit =
    "Exit status: 0 every copy is right (with --engine: and every engine asked for has a right "
    "call for every copy), 1 a copy is wrong (or an engine has no right call for one, or an "
    "engine named on its own cannot run here), 2 the input could not be used (a bad "
    "argument, a file missing, not a BMP, malformed or too large, more memory than the budget "
    "or the system gives, or an output that could not be written); then one line on standard "
    "error says what and where, and nothing is saved. Of many pictures, the worst of theirs.";

}  // namespace

PaneSize ParsePaneSize(std::string_view text, std::string_view option, std::string_view what) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) {
    throw UsageError(std::string(option) + " " + std::string(text) + ": expected WxH, e.g. 273x57");
  }
  const PaneSize size{parseDimension(text.substr(0, x), text, option),
                      parseDimension(text.substr(x + 1), text, option)};
  try {
    gdi::DibImageBytes(size.width, size.height, 32);
  } catch (const std::length_error&) {
    throw UsageError(std::string(option) + " " + std::string(text) + ": " + std::string(what) +
                     " would pass " + std::to_string(gdi::kMaxImageBytes >> 20) + " MiB");
  }
  return size;
}

std::uint64_t ParseMemorySize(std::string_view text, std::string_view option) {
  const auto refuse = [&] {
    return UsageError(std::string(option) + " " + std::string(text) +
                      ": expected a size from 1M to 1T, in bytes or with K, M, G or T, e.g. 2G");
  };
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end == text.data()) throw refuse();
  std::string unit(end, text.data() + text.size());
  for (char& c : unit) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (unit.size() > 1 && (unit.substr(1) == "IB" || unit.substr(1) == "B")) unit.resize(1);
  int shift = 0;
  if (unit == "K")
    shift = 10;
  else if (unit == "M")
    shift = 20;
  else if (unit == "G")
    shift = 30;
  else if (unit == "T")
    shift = 40;
  else if (!unit.empty())
    throw refuse();
  if (number > (kMaxMaxMemory >> shift)) throw refuse();
  const std::uint64_t bytes = number << shift;
  if (bytes < kMinMaxMemory) throw refuse();
  return bytes;
}

Options ParseOptions(std::span<const std::string_view> arguments) {
  Options options;
  Reader reader(arguments);
  std::bitset<kRuleCount> seen;
  bool optionsEnded = false;
  while (!reader.done()) {
    const std::string_view text = reader.take();
    if (!optionsEnded && text == "--") {
      optionsEnded = true;
    } else if (optionsEnded || !readOption(options, reader, text, seen)) {
      addPicture(options, text);
    }
  }
  checkNeeds(seen);
  return options;
}

std::string HelpText(std::string_view program) {
  std::string text = synopsis(program) + "\n" + wrap("", kAbout, 0) + "\n";
  text += wrap("  PICTURE.bmp", kPictureHelp, kHelpIndent);
  text += wrap("  DIR", kFolderHelp, kHelpIndent);
  for (const Rule& rule : kRules) text += optionHelp(rule);
  return text + "\n" + wrap("", kPixels, 0) + "\n" + wrap("", kExit, 0);
}

}  // namespace check
