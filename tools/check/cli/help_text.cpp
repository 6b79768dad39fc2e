// The --help text, made from the table of options and wrapped at 80 columns.
#include "check/cli/help_text.h"

#include <algorithm>
#include <string>
#include <utility>

#include "check/base/engine_names.h"
#include "check/cli/option_rules.h"

namespace check {

namespace {

// The width is counted in bytes by wrap, so it matches screen columns only for text whose
// characters are one byte and one column each.
constexpr std::size_t kColumns = 80;
// An option's names share a line with its help only when they are shorter than this: "  --stretch
// WxH" is 15 characters and gets one space of padding, while "  --max-memory SIZE" is 19 and has
// its help start on the next line.
constexpr std::size_t kHelpIndent = 16;  // where an option's help starts

// `words` wrapped into lines of at most kColumns, the first after `first` (which it follows on
// its line when that leaves room), the others indented by `indent` spaces.
std::string wrap(std::string_view first, std::string_view words, std::size_t indent) {
  std::string out(first);
  std::size_t column = out.size();
  // An empty `first` adds no newline, so paragraphs wrapped with wrap("", text, 0) do not begin
  // with a blank line.
  if (!out.empty() && column >= indent && !words.empty()) {  // no room: the text below the name
    out += '\n';
    column = 0;
  }
  // True until the line holds a word. The first word is placed whatever its length, so a word
  // wider than the room left runs past the edge instead of being split or leaving an empty line
  // before it.
  bool lineEmpty = true;
  while (!words.empty()) {
    const std::size_t end = std::min(words.find(' '), words.size());
    const std::string_view word = words.substr(0, end);
    // Skips the word and the space after it; the last word has no such space, so the count is
    // capped at what is left.
    words.remove_prefix(std::min(end + 1, words.size()));
    // The 1 is the space before the word: at column 70 a word of 9 ends exactly at 80 and stays,
    // one of 10 moves down.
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

// Nests the options that need this one inside its brackets by calling itself, giving "[--stretch
// WxH [--mode NAME]]". The recursion ends because no row of the table needs itself, directly or
// through others.
std::string usageOf(const Rule& rule) {
  std::string usage = "[" + std::string(rule.name);
  if (!rule.value.empty()) usage += " " + std::string(rule.value);
  for (const Rule& other : OptionRules()) {
    if (other.needs == rule.name) usage += " " + usageOf(other);
  }
  return usage + "]";
}

std::string synopsis(std::string_view program) {
  std::string words;
  for (const Rule& rule : OptionRules()) {
    // An option that needs another is left out here, because usageOf already prints it inside the
    // one it needs.
    if (!rule.alone && rule.needs.empty()) words += usageOf(rule) + " ";
  }
  words += "[PICTURE.bmp|DIR]...";
  // Break only between options: the spaces inside one become no-break spaces for the wrap.
  std::string joined;
  // Counts the brackets open at each character. In "[--pane WxH] [--json]" the space before WxH is
  // at depth 1 and gets replaced, while the one between the options is at depth 0 and remains a
  // place to break.
  int depth = 0;
  for (const char c : words) {
    depth += (c == '[') - (c == ']');
    joined += c == ' ' && depth > 0 ? '\x01' : c;
  }
  const std::string head = "usage: " + std::string(program);
  std::string out = wrap(head, joined, head.size() + 1);
  for (char& c : out) c = c == '\x01' ? ' ' : c;
  for (const Rule& rule : OptionRules()) {
    // The seven spaces are as wide as "usage: ", which lines the program's name up with the one
    // above.
    if (rule.alone) out += "       " + std::string(program) + " " + std::string(rule.name) + "\n";
  }
  return out;
}

// Has to match the text in the table's --engine help letter for letter, or the mark is printed as
// it stands.
constexpr std::string_view kEnginesMark = "{engines}";

// Every engine in the list's order (engines/CMakeLists.txt), each with its note if it has one.
std::string engineList() {
  std::string list;
  for (const std::string& name : EngineNames()) {
    if (!list.empty()) list += ", ";
    list += name;
    for (const auto& [engine, note] : EngineNotes()) {
      if (engine == name) list += " (" + std::string(note) + ")";
    }
  }
  return list;
}

// A rule's help with the engine list in place of kEnginesMark.
std::string helpOf(const Rule& rule) {
  std::string help(rule.help);
  const std::size_t at = help.find(kEnginesMark);
  // Replaces the first mark only, and does so before the wrap so that the lines are broken with
  // the engine names in place.
  if (at != std::string::npos) help.replace(at, kEnginesMark.size(), engineList());
  return help;
}

std::string optionHelp(const Rule& rule) {
  std::string names = "  ";
  if (!rule.shortName.empty()) names += std::string(rule.shortName) + ", ";
  names += rule.name;
  if (!rule.value.empty()) names += " " + std::string(rule.value);
  return wrap(names, helpOf(rule), kHelpIndent);
}

// The pieces of these paragraphs join with nothing between them, so each must end with its own
// space. A newline inside would not be seen by wrap, which breaks at spaces alone and would count
// it as part of a word.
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
    "Verdict: each copy is right, mended (an engine's natural idiom is wrong and a recipe of it "
    "is right) or failed (no call of it is right); an engine, a picture and the run take the "
    "worst of their parts', printed last with the failed copies named. Exit status: 0 the "
    "run is right or mended, 1 failed (a copy of the window wrong, an engine with no right call "
    "for a copy, stopped, or named on its own and unable to run here), 2 the input could not be "
    "used (a bad "
    "argument, a file missing, not a BMP, malformed or too large, more memory than the budget "
    "or the system gives, or an output that could not be written); then one line on standard "
    "error says what and where, and nothing is saved.";

}  // namespace

std::string HelpText(std::string_view program) {
  // Each block already ends its last line, so every extra newline here makes one blank line
  // between blocks.
  std::string text = synopsis(program) + "\n" + wrap("", kAbout, 0) + "\n";
  text += wrap("  PICTURE.bmp", kPictureHelp, kHelpIndent);
  text += wrap("  DIR", kFolderHelp, kHelpIndent);
  for (const Rule& rule : OptionRules()) text += optionHelp(rule);
  return text + "\n" + wrap("", kPixels, 0) + "\n" + wrap("", kExit, 0);
}

}  // namespace check
