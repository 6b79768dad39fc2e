#include "check/report/engine_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace check {

namespace {

using json = nlohmann::ordered_json;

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

// "-" for a step the engine cannot take apart; a copy timed whole is marked "*".
std::string ratioText(const std::optional<double>& ratio, bool whole = false) {
  if (!ratio) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%s", *ratio, whole ? "*" : "");
  return text;
}

void printTimes(std::ostream& out, const EngineRow& row) {
  char text[64];
  if (!row.ratios) {
    std::snprintf(text, sizeof text, " %6s %6s %6s", "", "", "");
  } else {
    const CopyTimes& r = *row.ratios;
    std::snprintf(text, sizeof text, " %6s %6s %6s", ratioText(r.copy, !r.alone).c_str(),
                  ratioText(r.upload).c_str(), ratioText(r.read).c_str());
  }
  out << text;
}

void printRow(std::ostream& out, const EngineRow& row, bool timed) {
  char text[192];
  std::snprintf(text, sizeof text, "  %-13s %-7s %-26s %9lld %8lld", row.handler.c_str(),
                row.recipe ? "recipe" : "natural", classText(row).c_str(), row.result.compared,
                row.result.wrong);
  out << text;
  if (timed) printTimes(out, row);
  out << "  " << row.call;
  if (!row.message.empty()) out << "  (" << row.note() << ')';
  out << '\n';
}

void printHeader(std::ostream& out, const EngineReport& engine) {
  out << engine.name << ": " << (engine.version.empty() ? "version unknown" : engine.version);
  if (!engine.format.empty()) out << "; source " << engine.format;
  out << '\n';
}

bool timed(const EngineMatrix& matrix) {
  for (const EngineReport& engine : matrix.engines) {
    for (const EngineRow& row : engine.rows) {
      if (row.ratios) return true;
    }
  }
  return false;
}

json orNull(const std::optional<double>& value) {
  return value ? json(*value) : json(nullptr);
}

// The medians in seconds (null for a step the engine cannot take apart) and the copy's ratio.
void addTimes(json& item, const CopyTimes& times, const CopyTimes& ratios) {
  item["upload_seconds"] = orNull(times.upload);
  item["copy_seconds"] = times.copy;
  item["read_back_seconds"] = orNull(times.read);
  item["copy_alone"] = times.alone;
  item["time_ratio"] = ratios.copy;
}

}  // namespace

void PrintEngineMatrix(std::ostream& out, const EngineMatrix& matrix) {
  const bool withTime = timed(matrix);
  out << "\nengines: the same copies through each drawing engine, judged by the platform's "
         "rule\n";
  char header[192];
  std::snprintf(header, sizeof header, "  %-13s %-7s %-26s %9s %8s%s  %s", "handler", "idiom",
                "class", "compared", "wrong", withTime ? "   time upload   read" : "", "call");
  for (const EngineReport& engine : matrix.engines) {
    if (!engine.available) {
      out << engine.name << ": unavailable: " << engine.reason << '\n';
      continue;
    }
    printHeader(out, engine);
    out << header << '\n';
    for (const EngineRow& row : engine.rows) printRow(out, row, withTime);
    for (const std::string& handler : engine.unsolved) {
      out << "  " << handler << ": " << engine.unsolvedNote() << '\n';
    }
    if (!engine.stopped.empty()) out << "  stopped: " << engine.stopped << '\n';
  }
  if (withTime) {
    out << "time: the median of each copy alone; upload: of the picture into the engine and "
           "the destination made white; read: of the result into 32-bit rows; each over gdi's "
           "copy alone of the same case in this run (lower is faster)\n"
           "-: a step the engine does inside its copy; *: a copy timed whole (no steps)\n";
  }
}

void PrintEngineList(std::ostream& out, const std::vector<EngineReport>& engines) {
  std::size_t width = 8;  // the names in one column, however long a device's
  for (const EngineReport& engine : engines) width = std::max(width, engine.name.size() + 1);
  for (const EngineReport& engine : engines) {
    out << engine.name << std::string(width - engine.name.size(), ' ')
        << (engine.available ? "available    " : "unavailable  ");
    std::string text = engine.version;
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
      if (row.times && row.ratios) addTimes(item, *row.times, *row.ratios);
      rows.push_back(std::move(item));
    }
    json unsolved = json::array();
    for (const std::string& handler : engine.unsolved) unsolved.push_back(handler);
    json item{{"name", engine.name},
              {"version", engine.version},
              {"available", engine.available},
              {"reason", engine.available ? json(nullptr) : json(engine.reason)},
              {"format", engine.format},
              {"rows", std::move(rows)},
              {"unsolved", std::move(unsolved)}};
    if (!engine.stopped.empty()) item["stopped"] = engine.stopped;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace check
