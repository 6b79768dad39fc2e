/*
 * Turns the finished engine results into a text table, a list of engines, JSON and pictures;
 * nothing is judged here. The table and the JSON walk the same engines and rows, but the table
 * folds a shift or a matching copy into the class text, where the JSON keeps them as separate
 * fields. Pictures are not rendered at once: each holds a function that fills one RGB row on
 * request, reading the matrix at that moment.
 */
#include "engine_report.h"

#include <cstdio>
#include <string>

#include "diff_picture.h"

namespace check {

namespace {

using json = nlohmann::ordered_json;

// Gives "shifted 1,0" for a move of one pixel to the right, "wrong-mirror (= name)" for a match
// with another copy, and the bare class name otherwise.
std::string classText(const EngineRow& row) {
  const Classification& r = row.result;
  std::string text = CopyClassName(r.copyClass);
  if (r.copyClass == CopyClass::Shifted) {
    text += " " + std::to_string(r.dx) + "," + std::to_string(r.dy);
  } else if (r.copyClass == CopyClass::WrongMirror) {
    text += " (= " + r.equals + ")";
  }
  return text;
}

// A missing ratio becomes an empty text, which the table pads to a blank cell.
std::string ratioText(const std::optional<double>& ratio) {
  if (!ratio) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *ratio);
  return text;
}

void printRow(std::ostream& out, const EngineRow& row, bool timed) {
  char text[192];
  // snprintf cuts off what does not fit, so only the short columns go through the buffer; the call
  // and the message, which can be long, are streamed directly.
  std::snprintf(text, sizeof text, "  %-13s %-7s %-26s %9lld %8lld", row.handler.c_str(),
                row.recipe ? "recipe" : "natural", classText(row).c_str(), row.result.compared,
                row.result.wrong);
  out << text;
  if (timed) {
    // Written for a row without a ratio too, or its call would move out of its column.
    std::snprintf(text, sizeof text, " %6s", ratioText(row.timeRatio).c_str());
    out << text;
  }
  out << "  " << row.call;
  if (!row.message.empty()) out << "  (refused: " << row.message << ')';
  out << '\n';
}

void printHeader(std::ostream& out, const EngineReport& engine) {
  out << engine.name << ": " << (engine.version.empty() ? "version unknown" : engine.version);
  if (!engine.format.empty()) out << "; source " << engine.format;
  out << '\n';
}

// One measured row in any engine is enough to give every engine's table the time column, which
// keeps the tables alike.
bool timed(const EngineMatrix& matrix) {
  for (const EngineReport& engine : matrix.engines) {
    for (const EngineRow& row : engine.rows) {
      if (row.timeRatio) return true;
    }
  }
  return false;
}

}  // namespace

// The row function expects room for 3 * width bytes and writes red first, so 0x112233 becomes
// 0x11, 0x22, 0x33.
RgbRows ColourRows(const ColourPicture& pixels) {
  return {pixels.width, pixels.height, [&pixels](int y, std::span<std::uint8_t> rgb) {
            for (int x = 0; x < pixels.width; ++x) {
              const std::uint32_t c = pixels.at(x, y);
              rgb[3 * x] = static_cast<std::uint8_t>(c >> 16);
              rgb[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
              rgb[3 * x + 2] = static_cast<std::uint8_t>(c);
            }
          }};
}

// Rows and columns are counted by `pixels` and used to index `expected` as well, so both must have
// the same size.
RgbRows ColourDifference(const ColourPicture& pixels, const ColourPicture& expected) {
  return {pixels.width, pixels.height, [&pixels, &expected](int y, std::span<std::uint8_t> rgb) {
            for (int x = 0; x < pixels.width; ++x) {
              const std::uint32_t e = expected.at(x, y);
              const bool right = pixels.at(x, y) == e;
              for (int k = 0; k < 3; ++k) {
                // k = 0, 1, 2 shifts by 16, 8 and 0 bits, which takes red, green and blue in the
                // order they are written.
                const auto channel = static_cast<std::uint8_t>(e >> (16 - 8 * k));
                rgb[3 * x + k] = right ? Faded(channel) : kWrongRgb[k];
              }
            }
          }};
}

void PrintEngineMatrix(std::ostream& out, const EngineMatrix& matrix) {
  const bool withTime = timed(matrix);
  out << "\nengines: the same copies through each drawing engine, judged by the platform's "
         "rule\n";
  char header[192];
  // The widths repeat those in printRow, and "   time" fills the seven characters of its " %6s";
  // change them together or headings and columns drift apart.
  std::snprintf(header, sizeof header, "  %-13s %-7s %-26s %9s %8s%s  %s", "handler", "idiom",
                "class", "compared", "wrong", withTime ? "   time" : "", "call");
  for (const EngineReport& engine : matrix.engines) {
    // An engine that could not run gets its reason on one line and no table.
    if (!engine.available) {
      out << engine.name << ": unavailable: " << engine.reason << '\n';
      continue;
    }
    printHeader(out, engine);
    out << header << '\n';
    for (const EngineRow& row : engine.rows) printRow(out, row, withTime);
    for (const std::string& handler : engine.unsolved) {
      out << "  " << handler << ": no call of this engine found that is right\n";
    }
  }
  if (withTime) {
    out << "time: the median of each copy as a ratio to gdi's in this run (lower is faster)\n";
  }
}

void PrintEngineList(std::ostream& out, const std::vector<EngineReport>& engines) {
  for (const EngineReport& engine : engines) {
    char name[16];
    std::snprintf(name, sizeof name, "%-8s", engine.name.c_str());
    out << name << (engine.available ? "available    " : "unavailable  ");
    std::string text = engine.version;
    // The separator depends on what is already there: version "1.2" and format "X" give "1.2;
    // source X", and without a version "source X". The reason below follows the same pattern.
    if (!engine.format.empty()) text += (text.empty() ? "source " : "; source ") + engine.format;
    if (!engine.available) text += (text.empty() ? "" : "; ") + engine.reason;
    out << text << '\n';
  }
}

json EngineJson(const std::vector<EngineReport>& engines) {
  json out = json::array();
  for (const EngineReport& engine : engines) {
    json rows = json::array();
    for (const EngineRow& row : engine.rows) {
      // These fields are written for every row, dx and dy as 0 unless the copy is shifted; the
      // ones added below appear only when they have a value.
      json item{{"handler", row.handler},
                {"target", row.target},
                {"idiom", row.recipe ? "recipe" : "natural"},
                {"call", row.call},
                {"class", CopyClassName(row.result.copyClass)},
                {"dx", row.result.dx},
                {"dy", row.result.dy},
                {"compared", row.result.compared},
                {"wrong", row.result.wrong}};
      if (!row.result.equals.empty()) item["equals"] = row.result.equals;
      if (!row.message.empty()) item["message"] = row.message;
      if (row.timeRatio) item["time_ratio"] = *row.timeRatio;
      rows.push_back(std::move(item));
    }
    json unsolved = json::array();
    for (const std::string& handler : engine.unsolved) unsolved.push_back(handler);
    out.push_back({{"name", engine.name},
                   {"version", engine.version},
                   {"available", engine.available},
                   {"reason", engine.available ? json(nullptr) : json(engine.reason)},
                   {"format", engine.format},
                   {"rows", std::move(rows)},
                   {"unsolved", std::move(unsolved)}});
  }
  return out;
}

// Idioms count from 0 and the first gets no suffix, so idiom 1 is named "-idiom2". A recipe is
// named as such whatever its idiom number.
std::string EnginePictureStem(const EngineReport& engine, const EngineRow& row) {
  std::string stem = engine.name + "-" + row.target;
  if (row.recipe) {
    stem += "-recipe";
  } else if (row.copy.idiom > 0) {
    stem += "-idiom" + std::to_string(row.copy.idiom + 1);
  }
  return stem;
}

std::vector<EnginePicture> EnginePictures(const EngineMatrix& matrix) {
  std::vector<EnginePicture> pictures;
  for (const EngineReport& engine : matrix.engines) {
    for (const EngineRow& row : engine.rows) {
      // A row without pixels has nothing to draw.
      if (row.pixels.pixels.empty()) continue;
      const std::string stem = EnginePictureStem(engine, row);
      pictures.push_back({stem + ".png", ColourRows(row.pixels)});
      // `row.expected` is an index into the matrix's expectations, not a picture itself.
      if (row.result.wrong != 0) {
        pictures.push_back(
            {stem + "-diff.png", ColourDifference(row.pixels, matrix.expected[row.expected])});
      }
    }
  }
  return pictures;
}

}  // namespace check
