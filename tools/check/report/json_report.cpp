/*
 * Builds a run's results as one JSON object: JsonReport joins the picture's description, one entry
 * per pane and the run-wide flags. The ordered json type keeps members in the order they are
 * added, so moving a line here changes the output's order.
 */
#include "check/report/json_report.h"

#include "check/base/copies.h"
#include "check/base/printable.h"
#include "check/base/verdict.h"

namespace check {

namespace {

using json = nlohmann::ordered_json;

// Takes four bits at a time from the top, so there are always eight digits: 0xF800 becomes
// "0x0000F800".
std::string hex(DWORD value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  return text;
}

json sourceJson(const SourceInfo& source) {
  const gdi::DibFormat& format = source.format;
  json out{
      {"file", source.file.empty() ? json(nullptr) : json(ValidUtf8(source.file))},
      {"format", FormatName(format)},
      {"bitCount", format.bitCount},
      {"compression", format.compression == BI_BITFIELDS ? "BI_BITFIELDS" : "BI_RGB"},
      {"rowOrder", source.topDown ? "top-down" : "bottom-up"},
      {"width", source.width},
      {"height", source.height},
  };
  // The number of palette entries, not the colours; deeper formats have no such member at all.
  if (format.bitCount <= 8) out["colourTable"] = format.palette.size();
  if (format.compression == BI_BITFIELDS) {
    out["masks"] = {{"red", hex(format.redMask)},
                    {"green", hex(format.greenMask)},
                    {"blue", hex(format.blueMask)}};
  }
  return out;
}

// A bool gives only two of the verdicts, so "mended" cannot come from here.
const char* verdict(bool right) {
  return VerdictName(right ? Verdict::Right : Verdict::Failed);
}

json operationJson(const PaneResult& pane) {
  const CopyCase* copy = CopyOf(pane.handler);
  json out{{"handler", pane.handler},
           {"target", pane.target},
           {"does", copy != nullptr ? CopyDoes(*copy) : std::string()},
           {"width", pane.width},
           {"height", pane.height},
           {"compared", pane.compared},
           {"wrong", pane.wrong},
           {"verdict", verdict(pane.right())}};
  // The member is left out, not written empty, so its presence alone tells a reader that the pane
  // had a problem.
  if (!pane.problem.empty()) out["problem"] = pane.problem;
  return out;
}

}  // namespace

json JsonReport(const RunResult& result) {
  json operations = json::array();
  for (const PaneResult& pane : result.report.panes) operations.push_back(operationJson(pane));
  return {
      {"source", sourceJson(result.source)},
      {"pane", {{"width", result.pane.width}, {"height", result.pane.height}}},
      {"operations", std::move(operations)},
      {"sourceUnchanged", result.report.sourceUnchanged},
      {"secondRoundUnchanged", result.report.secondRoundUnchanged},
      {"verdict", verdict(result.right())},
  };
}

}  // namespace check
