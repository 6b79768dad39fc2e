#include "density.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

#include "startup_failure.h"

namespace vcl::qt {

namespace {

// The whole of `text` as a number; nullopt for anything else (NaN included).
std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || std::isnan(value)) return std::nullopt;
  return value;
}

std::string shown(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The entry of QT_SCREEN_SCALE_FACTORS that applies to the primary screen, empty when none.
std::string screenEntry(const ScaleSources& sources) {
  std::string_view list = sources.screenFactors;
  int position = 0;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(';'), list.size());
    const std::string_view entry = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (position++ == sources.screenIndex) return std::string(entry);
    } else if (entry.substr(0, equals) == sources.screenName) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return {};
}

// Folds one source into the running density: a factor (or, for QT_FONT_DPI, a density in
// place of the screen's). A value that is no number is left out; one of zero or less puts the
// density at the lowest bound, the nearest sane one.
class Folder {
 public:
  explicit Folder(double screenDpi)
      : dpi_(screenDpi), how_("the screen's " + shown(screenDpi) + " dpi") {}

  void Take(const char* variable, const std::string& text, bool replaces) {
    if (text.empty()) return;
    const std::string named = std::string(variable) + "=" + Printable(text);
    const std::optional<double> value = number(text);
    if (!value) {
      complaints_.push_back(named + " is not a number; it is left out");
      return;
    }
    if (*value <= 0) {
      complaints_.push_back(named + " is not above 0; using " + std::to_string(kLowestDensity) +
                            " dpi");
      floored_ = true;
      return;
    }
    if (replaces) {
      dpi_ = *value;
      how_ = named;
    } else {
      dpi_ *= *value;
      how_ += " x " + named;
    }
  }

  void Scale(double deviceScale) {
    if (!(deviceScale > 0) || deviceScale == 1) return;
    dpi_ *= deviceScale;
    how_ += " x the display's scale " + shown(deviceScale);
  }

  Density Result() && {
    if (floored_) return {kLowestDensity, std::move(complaints_)};
    const double used = std::clamp(dpi_, double{kLowestDensity}, double{kHighestDensity});
    if (used != dpi_) {
      complaints_.push_back("the density of " + shown(dpi_) + " dpi (" + how_ + ") is outside " +
                            std::to_string(kLowestDensity) + " to " +
                            std::to_string(kHighestDensity) + "; using " + shown(used) + " dpi");
    }
    return {static_cast<int>(std::lround(used)), std::move(complaints_)};
  }

 private:
  double dpi_;
  std::string how_;
  bool floored_ = false;
  std::vector<std::string> complaints_;
};

std::string taken(const char* name) {
  const char* value = std::getenv(name);
  std::string text = value != nullptr ? value : "";
  ::unsetenv(name);
  return text;
}

}  // namespace

Density ResolveDensity(const ScaleSources& sources) {
  const double screen = std::isfinite(sources.screenDpi) ? sources.screenDpi : 96.0;
  Folder folder(screen);
  folder.Take("QT_FONT_DPI", sources.fontDpi, true);
  folder.Take("QT_SCALE_FACTOR", sources.scaleFactor, false);
  folder.Take("QT_SCREEN_SCALE_FACTORS", screenEntry(sources), false);
  folder.Scale(sources.deviceScale);
  return std::move(folder).Result();
}

void TakeScaleVariables(ScaleSources& sources) {
  sources.fontDpi = taken("QT_FONT_DPI");
  sources.scaleFactor = taken("QT_SCALE_FACTOR");
  sources.screenFactors = taken("QT_SCREEN_SCALE_FACTORS");
}

}  // namespace vcl::qt
