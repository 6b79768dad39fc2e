/*
 * Turns the checker's command line into an Options value and holds the text of its usage and help.
 * ParseOptions walks the arguments through a Reader and offers each to readOption, which finds its
 * row in kRules, fetches a value if the row wants one and calls the row's setter. What readOption
 * declines becomes the picture. Bad input leaves as a UsageError naming the argument, so a caller
 * gets either a complete Options or none. The help and usage texts are written out by hand, apart
 * from the table, so a change to kRules needs the matching change there.
 */
#include "options.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <iterator>

#include "engine_check.h"
#include "gdi/dib.h"
#include "stretch_reference.h"

namespace check {

namespace {

// Takes one side of a size, while `whole` and `option` serve only the message, so that an error in
// either half shows the full text the user typed.
int parseDimension(std::string_view digits, std::string_view whole, std::string_view option) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Each test catches something different: from_chars reports no digits or a number too big for
  // int through `error`, stops early at a stray character (57 in "57x3", leaving `end` short), and
  // accepts a minus sign, which the lower bound then refuses. It skips no leading spaces and takes
  // no plus sign, so " 57" and "+57" fail too.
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
  // Unset and empty differ: "--save" leaves this unset, so the next argument is used, while
  // "--save=" gives an empty value that the setter gets to refuse.
  std::optional<std::string_view> value;
};

// Cuts at the first '=', so a value may hold more of them: "--save=a=b" gives "--save" and "a=b".
// Text without the two dashes stays whole, which keeps a picture called "x=1.bmp" intact. The
// parts are views into the argument and own nothing.
Argument split(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

class Reader {
 public:
  explicit Reader(std::span<const std::string_view> arguments) : arguments_(arguments) {}
  bool done() const { return next_ >= arguments_.size(); }
  // Must be called only when done() is false, as the index is not checked here.
  std::string_view take() { return arguments_[next_++]; }
  // The value after '=' wins; otherwise the next argument is consumed, whatever it looks like, so
  // "--save --json" names a folder "--json".
  std::string_view valueFor(const Argument& option) {
    if (option.value) return *option.value;
    if (done()) throw UsageError(std::string(option.name) + " needs a value");
    return take();
  }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
};

void setPicture(Options& options, std::string_view path) {
  if (options.picture) {
    throw UsageError("two pictures given: " + options.picture->string() + " and " +
                     std::string(path) + "; the checker takes one");
  }
  if (path.empty()) throw UsageError("the picture's file name is empty");
  options.picture = std::filesystem::path(path);
}

void setSaveDir(Options& options, std::string_view dir) {
  if (dir.empty()) throw UsageError("--save needs a folder name");
  options.saveDir = std::filesystem::path(dir);
}

void setStretch(Options& options, std::string_view value) {
  // Passing the option's name makes a size error speak of --stretch rather than the default
  // --pane.
  options.stretch = ParsePaneSize(value, "--stretch");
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
  // "all" is stored as it stands, not expanded into the engine names; whoever reads `engines` has
  // to handle it.
  if (name != "all" && std::find(names.begin(), names.end(), name) == names.end()) {
    std::string known;
    for (const std::string& n : names) known += n + ", ";
    throw UsageError("--engine " + name + ": expected one of " + known + "or all");
  }
  options.engines.push_back(name);
}

// One option: its names, whether it takes a value, and what it sets. A new option is a row.
struct Rule {
  std::string_view name;
  std::string_view shortName;  // empty: none
  bool takesValue;
  // A plain function pointer: the setters and the lambdas without captures both convert to it,
  // which lets the table be constexpr.
  void (*apply)(Options&, std::string_view value);
};

constexpr Rule kRules[] = {
    {"--help", "-h", false, [](Options& options, std::string_view) { options.help = true; }},
    {"--json", "", false, [](Options& options, std::string_view) { options.json = true; }},
    {"--pane", "", true,
     [](Options& options, std::string_view value) { options.pane = ParsePaneSize(value); }},
    {"--save", "", true, setSaveDir},
    {"--stretch", "", true, setStretch},
    {"--mode", "", true, setStretchMode},
    {"--engine", "", true, addEngine},
    {"--engines", "", false,
     [](Options& options, std::string_view) { options.listEngines = true; }},
    {"--time", "", false, [](Options& options, std::string_view) { options.time = true; }},
};

// Given once each, but for --engine, which names one engine a time.
bool repeatable(const Rule& rule) {
  // Recognises the row by its setter, so a second row using addEngine would be repeatable as well.
  return rule.apply == addEngine;
}

constexpr std::size_t kRuleCount = std::size(kRules);

const Rule* findRule(std::string_view name) {
  for (const Rule& rule : kRules) {
    // The test for an empty short name matters: without it an empty argument would match the first
    // row that has none.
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
    // A lone "-" is let through and ends up as the picture's name; longer text with a leading dash
    // is refused, unless it comes after "--".
    if (text.size() > 1 && text.starts_with('-')) {
      throw UsageError("unknown option " + std::string(text));
    }
    return false;
  }
  const std::string name(argument.name);
  if (!rule->takesValue && argument.value) {
    throw UsageError(name + " takes no value; found " + std::string(text));
  }
  const std::string_view value = rule->takesValue ? reader.valueFor(argument) : "";
  // The row's position in kRules is its bit in `seen`, so "-h" and "--help" share one bit and
  // giving both counts as twice.
  const auto index = static_cast<std::size_t>(rule - kRules);
  if (seen[index] && !repeatable(*rule))
    throw UsageError(name + " given twice; give each option once");
  seen[index] = true;
  rule->apply(options, value);
  return true;
}

}  // namespace

PaneSize ParsePaneSize(std::string_view text, std::string_view option) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) {
    throw UsageError(std::string(option) + " " + std::string(text) + ": expected WxH, e.g. 273x57");
  }
  const PaneSize size{parseDimension(text.substr(0, x), text, option),
                      parseDimension(text.substr(x + 1), text, option)};
  // Called only for its exception: two sides that are each within range can still multiply to a
  // bitmap past the limit.
  try {
    gdi::DibImageBytes(size.width, size.height, 32);
  } catch (const std::length_error&) {
    // Shifting right by 20 turns bytes into whole MiB.
    throw UsageError(std::string(option) + " " + std::string(text) +
                     ": a pane's bitmap would pass " + std::to_string(gdi::kMaxImageBytes >> 20) +
                     " MiB");
  }
  return size;
}

// Parsing goes on after --help, so a later mistake still throws. For "--pane 273x57 -- -a.bmp" the
// first turn consumes two arguments, the second sets optionsEnded, and "-a.bmp" becomes the
// picture.
Options ParseOptions(std::span<const std::string_view> arguments) {
  Options options;
  Reader reader(arguments);
  std::bitset<kRuleCount> seen;
  bool optionsEnded = false;
  while (!reader.done()) {
    const std::string_view text = reader.take();
    // Only the first "--" is a separator; a second one is taken as a picture's name.
    if (!optionsEnded && text == "--") {
      optionsEnded = true;
    } else if (optionsEnded || !readOption(options, reader, text, seen)) {
      setPicture(options, text);
    }
  }
  return options;
}

std::string UsageLine(std::string_view program) {
  return "usage: " + std::string(program) +
         " [--pane WxH] [--stretch WxH [--mode NAME]] [--engine NAME]... [--time]"
         " [--save DIR] [--json] [PICTURE.bmp] | --engines";
}

constexpr std::string_view kStretchHelp =
    R"(  --stretch WxH also copy the source pane's rectangle straight and mirrored (the buttons' four
                sign cases) onto a new W x H target each, stretching, and compare them with a
                reference of the stretch mode's own; rows stretched .. stretched-xy, files
                Stretch1.png .. Stretch4.png
  --mode NAME   the targets' stretch mode for --stretch: BLACKONWHITE (the default; AND of
                the source pixels that fall on one target pixel), WHITEONBLACK (OR),
                COLORONCOLOR (one of them) or HALFTONE (their mean)
)";

// The raw strings end at the first closing parenthesis directly followed by a double quote, so the
// text must not contain that pair.
std::string HelpText(std::string_view program) {
  return UsageLine(program) + R"(

Runs the test window's four copies (straight, mirrored top to bottom, left to right, and both)
with no display, through the window's own button handlers, and compares every pixel of each
target pane with an expectation computed independently of the copy routine.

  PICTURE.bmp   a Windows BMP file of any format (1, 4, 8 bpp with a colour table, RLE4/RLE8,
                16 bpp 5-5-5 or bit fields, 24 bpp, 32 bpp plain or bit fields) to put in the
                source pane instead of the stored picture; at most 256 MiB
  --pane WxH    make all five panes W x H pixels instead of the stored layout's size; the copies
                use the source pane's rectangle
)" + std::string(kStretchHelp) +
         R"(  --save DIR    write source.png, Image2.png .. Image5.png, ImageN-diff.png for each wrong
                target (wrong pixels in magenta over a faded copy of what was expected) and
                window.png (the whole window after the clicks, drawn by Qt's offscreen
                platform, one pixel for one pixel); with --engine also ENGINE-TARGET.png
                for every engine row (-recipe, -idiom2) and ENGINE-TARGET-diff.png for each
                that is not right; DIR is made if missing
  --engine NAME also run the copies (and those of --stretch) through a drawing engine: gdi
                (our raster core), pixman, cairo, qt, xrender (the X server in DISPLAY), gl
                (OpenGL ES through EGL), vulkan, sdl, or all; repeatable. Each is asked in its
                own idioms (other engines than gdi sample the nearest pixel), each copy gets a
                class (right, shifted dx,dy, wrong-mirror, filtered, wrong, refused) and, when
                no idiom is right, a recipe: a call of the engine found to be right
  --time        with --engine: the median time of each engine's copies, as a ratio to gdi's
  --engines     list the engines, their versions, and whether each can run here (and why not)
  --json        print the results as JSON on standard output instead of a table
  -h, --help    print this text

What a target pixel must hold: the colour its source pixel stands for (a colour table entry, an
index past the table is black; 16-bit and bit-field channels widened to 8 bits by repeating
their top bits; 24 and 32 bpp bytes), as a 32 bpp pixel B, G, R, 0; a 32 bpp BI_RGB source,
or bit fields with BI_RGB's masks, carries its fourth byte as well. Where the copy's mapping falls outside the picture, the pane's
white stays.

Exit status: 0 every copy is right (with --engine: and every engine asked for has a right
call for every copy), 1 a copy is wrong (or an engine has no right call for one, or an engine
named on its own cannot run here), 2 the input could not be used (a bad
argument, a file missing, not a BMP, malformed or too large, or an output that could not be
written); then one line on standard error says what and where, and nothing is saved.
)";
}

}  // namespace check
