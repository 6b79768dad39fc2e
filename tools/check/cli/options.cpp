/*
 * Turns the arguments into an Options, or throws UsageError at the first one it cannot take.
 * ParseOptions draws arguments from a Reader; readOption finds the option's row in the table, may
 * draw the next argument as its value, and has the row's apply store it, while anything that is
 * not an option becomes a picture. The set of options seen refuses repeats during the loop and
 * serves the check of dependent options after it. That check waits for the last argument, so
 * --mode may stand before --stretch.
 */
#include "check/cli/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <utility>

#include "check/base/printable.h"
#include "check/cli/call_text.h"
#include "check/cli/option_rules.h"
#include "check/probe/probe_picture.h"
#include "gdi/dib.h"

namespace check {

namespace {

int parseDimension(std::string_view digits, std::string_view whole, std::string_view option) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Comparing `end` refuses trailing text such as "12a", and the error code covers numbers too
  // large for an int. A minus sign is parsed, and then refused by the lower bound.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || value < 1 ||
      value > gdi::kMaxDimension) {
    throw UsageError(std::string(option) + " " + OneLine(whole) +
                     ": expected WxH, two whole numbers from 1 to " +
                     std::to_string(gdi::kMaxDimension));
  }
  return value;
}

// Splits "--name=value" into name and value; a bare "--name" has no value.
struct Argument {
  std::string_view name;
  // "--save=" gives a value that is present but empty, which is not the same as no value: valueFor
  // then does not draw the next argument.
  std::optional<std::string_view> value;
};

Argument split(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  // Only the first '=' divides, so "--save=a=b" has the value "a=b". Text without the two dashes
  // stays whole, which lets a picture's file name contain '='.
  if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

class Reader {
 public:
  explicit Reader(std::span<const std::string_view> arguments) : arguments_(arguments) {}
  bool done() const { return next_ >= arguments_.size(); }
  // Call only while done() is false; there is no check here.
  std::string_view take() { return arguments_[next_++]; }
  std::string_view valueFor(const Argument& option) {
    if (option.value) return *option.value;
    if (done()) throw UsageError(std::string(option.name) + " needs a value");
    // The next argument is taken whatever it looks like, so "--save --json" names a folder
    // "--json".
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

// Reads one option, each at most once; returns false when `text` is not an option.
bool readOption(Options& options, Reader& reader, std::string_view text, RuleSet& seen) {
  const Argument argument = split(text);
  const Rule* rule = FindRule(argument.name);
  if (rule == nullptr) {
    // A lone "-" and an empty argument are not options; they go on to addPicture, which refuses
    // the empty one.
    if (text.size() > 1 && text.starts_with('-')) {
      throw UsageError("unknown option " + OneLine(text));
    }
    return false;
  }
  const std::string name(rule->name);
  const bool takesValue = !rule->value.empty();
  if (!takesValue && argument.value) {
    throw UsageError(name + " takes no value; found " + OneLine(text));
  }
  const std::string_view value = takesValue ? reader.valueFor(argument) : "";
  const auto index = RuleIndex(*rule);
  // The index belongs to the row, not the spelling, so "-h --help" counts as given twice.
  if (seen[index] && !Repeatable(*rule)) {
    throw UsageError(name + " given twice; give each option once");
  }
  seen[index] = true;
  rule->apply(options, value);
  return true;
}

// The probe names coordinates up to 4094 on each axis (its code 4095 is kept out, so that white
// never reads as a source pixel): a larger pane's copies read past them.
void checkProbe(const Options& options) {
  // Without --pane there is no size to compare at this point.
  if (!options.probe || !options.pane) return;
  if (options.pane->width <= kProbeLimit && options.pane->height <= kProbeLimit) return;
  throw UsageError("--probe: the coordinate probe names pixels of panes up to " +
                   std::to_string(kProbeLimit) + " x " + std::to_string(kProbeLimit) + ", not " +
                   std::to_string(options.pane->width) + " x " +
                   std::to_string(options.pane->height));
}

void checkNeeds(const RuleSet& seen) {
  for (std::size_t i = 0; i < OptionRules().size(); ++i) {
    const Rule& rule = OptionRules()[i];
    if (!seen[i] || rule.needs.empty()) continue;
    // Not tested for null: every `needs` in the table is the name of a row.
    const Rule* needed = FindRule(rule.needs);
    if (!seen[RuleIndex(*needed)]) {
      throw UsageError(std::string(rule.name) + " needs " + std::string(needed->name) + " " +
                       std::string(needed->value));
    }
  }
}

}  // namespace

PaneSize ParsePaneSize(std::string_view text, std::string_view option, std::string_view what) {
  // Divides at the first x, so "10x20x30" leaves "20x30" as the height, which parseDimension
  // refuses.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) {
    throw UsageError(std::string(option) + " " + OneLine(text) + ": expected WxH, e.g. 273x57");
  }
  const PaneSize size{parseDimension(text.substr(0, x), text, option),
                      parseDimension(text.substr(x + 1), text, option)};
  try {
    // Called only for the length_error it throws when the bitmap would be too large; the size it
    // returns is not used.
    gdi::DibImageBytes(size.width, size.height, 32);
  } catch (const std::length_error&) {
    throw UsageError(std::string(option) + " " + OneLine(text) + ": " + std::string(what) +
                     " would pass " + std::to_string(gdi::kMaxImageBytes >> 20) + " MiB");
  }
  return size;
}

std::uint64_t ParseMemorySize(std::string_view text, std::string_view option) {
  const auto refuse = [&] {
    return UsageError(std::string(option) + " " + OneLine(text) +
                      ": expected a size from 1M to 1T, in bytes or with K, M, G or T, e.g. 2G");
  };
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end == text.data()) throw refuse();
  std::string unit(end, text.data() + text.size());
  for (char& c : unit) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // Cuts "MIB" and "MB" to "M". A "B" alone is not cut, and is refused below as an unknown unit.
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
  // Compared before the shift, so the shift cannot overflow: with G the limit is 2^40 >> 30 =
  // 1024, which lets 1024G through and refuses 1025G.
  if (number > (kMaxMaxMemory >> shift)) throw refuse();
  const std::uint64_t bytes = number << shift;
  // The lower bound is tested in bytes, after the unit is applied: 1024K passes and 1023K does
  // not.
  if (bytes < kMinMaxMemory) throw refuse();
  return bytes;
}

Options ParseOptions(std::span<const std::string_view> arguments) {
  Options options;
  Reader reader(arguments);
  RuleSet seen;
  bool optionsEnded = false;
  while (!reader.done()) {
    const std::string_view text = reader.take();
    // Only the first "--" ends the options; a later one is taken as a picture's name.
    if (!optionsEnded && text == "--") {
      optionsEnded = true;
    } else if (optionsEnded || !readOption(options, reader, text, seen)) {
      addPicture(options, text);
    }
  }
  checkNeeds(seen);
  checkProbe(options);
  for (const StretchCall& call : options.calls) {
    try {
      CheckCallExtents(call, options.maxMemory);
    } catch (const CallSyntaxError& error) {
      throw UsageError("--call " + OneLine(call.Text()) + ": " + error.what());
    }
  }
  return options;
}

}  // namespace check
