/*
 * Gathers a checking run into page rows and hands the pictures to a staged folder as they are
 * made. BeginPicture opens a section, AddStretched and AddEngines append rows to it, and
 * EndPicture turns it into HTML pieces held in spill files, one file per page part. Finish then
 * copies those spill files into index.html, so it belongs after the last EndPicture. The picture
 * paths meet in write, which gives back an earlier file of the same section when the pixels match.
 * The pixels kept for matching, their byte budget and the file-name prefix last for one section,
 * while the tally and the engine list run on across sections.
 */
#include "check/report/html_report.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <utility>

#include "check/base/copies.h"
#include "check/base/printable.h"
#include "check/engines/engine_pictures.h"
#include "check/report/engine_report.h"
#include "check/report/page_picture_bytes.h"
#include "check/report/pictures_report.h"
#include "check/window/diff_picture.h"

namespace check {

namespace {

void put(std::FILE* file, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    // Throwing here carries a failed write out through WritePage and the folder's Add, so that a
    // page cut short does not pass for a finished one.
    throw std::runtime_error(std::strerror(errno));
  }
}

// The copy that goes to `target`, in words: "mirrored top to bottom" (a stretched copy's
// handler says that it is stretched).
std::string copyWords(std::string_view target) {
  for (const CopyCase& copy : Copies()) {
    if (copy.target != target) continue;
    return CopyDoes({.handler = copy.handler,
                     .target = copy.target,
                     .mirror = copy.mirror,
                     .stretched = false});
  }
  // A target that Copies() does not list is no error: the row just has no description.
  return "";
}

PageClass verdictOf(const PaneResult& pane) {
  if (pane.right()) return {.key = "right", .words = "right", .detail = ""};
  return {.key = "wrong", .words = "wrong", .detail = pane.problem};
}

// Key and words start out the same, and only the two classes with more to tell differ. A copy
// equal to another handler's gets the words "wrong mirror" and, when r.equals is Button2Click, the
// detail "= Button2Click"; its key stays as CopyClassName gave it, since the key serves as a CSS
// class.
PageClass classOf(const EngineRow& row) {
  const Classification& r = row.result;
  PageClass result{
      .key = CopyClassName(r.copyClass), .words = CopyClassName(r.copyClass), .detail = ""};
  if (r.copyClass == CopyClass::Shifted) {
    result.detail = ShiftWords(r.dx, r.dy);
  } else if (r.copyClass == CopyClass::WrongMirror) {
    result.words = "wrong mirror";
    result.detail = "= " + r.equals;
  }
  return result;
}

// Fills what BeginPicture and AddStretched have in common. The pictures and firstWrong are left
// for the caller, and idiom stays empty, which marks a row of the window's own copies.
PageRow windowRow(const PaneResult& pane, std::string call) {
  PageRow row;
  row.engine = "window";
  row.handler = pane.handler;
  row.target = pane.target;
  row.what = copyWords(pane.target);
  row.result = verdictOf(pane);
  row.verdict = VerdictName(CopyVerdictOf(pane));
  row.call = std::move(call);
  row.compared = pane.compared;
  row.wrong = pane.wrong;
  return row;
}

std::string uname() {
  struct utsname name {};
  // The :: picks the system call; without it the name would mean this function. A failure costs
  // only this fact, not the page.
  if (::uname(&name) != 0) return "unknown";
  return std::string(name.sysname) + " " + name.release + " " + name.version + " " + name.machine;
}

// The first "model name" of /proc/cpuinfo, with the number of processors.
std::string processor() {
  std::ifstream in("/proc/cpuinfo");
  std::string line, model;
  int count = 0;
  while (std::getline(in, line)) {
    if (!line.starts_with("processor")) {
      // /proc/cpuinfo repeats the model for each processor, so the first one is kept while the
      // "processor" lines are counted.
      if (model.empty() && line.starts_with("model name")) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
          model = line.substr(line.find_first_not_of(" \t", colon + 1));
      }
      continue;
    }
    ++count;
  }
  if (model.empty()) model = "unknown";
  return count > 0 ? model + " (" + std::to_string(count) + " processors)" : model;
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  char text[40];
  // strftime gives 0 when the text does not fit; this format takes 23 characters and the closing
  // null, well within the 40.
  if (::gmtime_r(&now, &parts) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0) {
    return "unknown";
  }
  return text;
}

// Rows read back from pixels filled already, `width` * 3 bytes a row: the fingerprint reads
// them, not the picture's rows, which may be made pixel by pixel each time they are read.
bool plainShellByte(unsigned char c) {
  // Whatever is not listed makes ShellWord quote the word: a space, *, ~, $, a backslash, or a
  // byte of a multibyte character.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-_./=,:+@%").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

PageVerdict PageVerdictOf(const RunVerdict& verdict) {
  return {.word = VerdictName(verdict.verdict), .status = verdict.status()};
}

std::string ShellWord(std::string_view text) {
  // all_of holds for an empty range, so the test for empty comes first: an empty argument has to
  // appear as quotes, or it would vanish from the command line.
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return plainShellByte(static_cast<unsigned char>(c));
      })) {
    return std::string(text);
  }
  if (MessageLine(text) == text) {  // printable UTF-8
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
    // it again: it's becomes 'it'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  // OneLine's escapes (\\ and \xHH) read as bash's $'...' reads them; a quote as \'.
  std::string quoted = "$'";
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('\'', start);
    // On the last piece quote is npos, and substr cuts the huge length down to the rest of the
    // text. The text is split at quotes so that each one gets its own escape, apart from what
    // OneLine does to the pieces.
    quoted += OneLine(text.substr(start, quote - start));
    if (quote == std::string_view::npos) break;
    quoted += "\\'";
    start = quote + 1;
  }
  return quoted + "'";
}

// The engines and the verdict are left empty. Finish fills in the engines but not the verdict, so
// the caller must set that before handing the run over.
PageRun RunFactsOf(const std::vector<std::string_view>& commandLine) {
  std::string line;
  for (const std::string_view word : commandLine)
    line += (line.empty() ? "" : " ") + ShellWord(word);
  return {{{"checker", std::string("stretchblt-check ") + STRETCHBLT_VERSION},
           {"command line", line},
           {"date", utcNow()},
           {"machine", uname()},
           {"processor", processor()}},
          {},
          {}};
}

// The tally counts ended sections, so the open one is the next number: pictures of the first
// section start with "p1-". The number holds still until EndPicture, and two sections can both
// write a "source.png" without clashing.
std::string HtmlReport::prefix() const {
  return "p" + std::to_string(tally_.sections + 1) + "-";
}

bool HtmlReport::fits(const RgbRows& rows) const {
  // Widened before multiplying, so a large picture does not overflow int. At 1920 x 1080 a picture
  // takes 6,220,800 bytes: five fit in the 33,554,432 allowed and a sixth does not. An empty
  // picture is never kept. The subtraction cannot wrap, as pixels are added to keptBytes_ only
  // after this test has passed.
  const std::size_t size =
      static_cast<std::size_t>(rows.width) * 3 * static_cast<std::size_t>(rows.height);
  return size != 0 && size <= kKeptBytes - keptBytes_;
}

// On false `scratch_` is empty and must not be used for a lookup; write then skips both the
// matching and the remembering.
bool HtmlReport::keep(const RgbRows& rows) {
  scratch_.clear();
  if (!fits(rows)) return false;
  PackRows(rows, scratch_);
  return true;
}

// The fingerprint only finds candidates: their kept pixels must be the same as `scratch_`'s.
const HtmlReport::Written* HtmlReport::known(std::uint64_t key, const RgbRows& rows,
                                             bool read) const {
  const auto [from, to] = written_.equal_range(key);
  for (auto at = from; at != to; ++at) {
    const Written& earlier = at->second;
    // The packed bytes carry no shape: 4 x 2 and 2 x 4 pixels both take 24 bytes, so the sizes are
    // compared as well.
    if (earlier.picture.width != rows.width || earlier.picture.height != rows.height) continue;
    // A match without a pixel script will not do for a caller who wants the read-out, so that
    // picture is written again, this time with its script.
    if (earlier.pixels != scratch_ || (read && earlier.picture.pixels.empty())) continue;
    return &earlier;
  }
  return nullptr;
}

// Packs the pixels if the budget allows, looks them up among this section's pictures, and writes a
// file only when none matches. The result may therefore name an earlier file rather than `name`,
// and callers must use the picture returned.
PagePicture HtmlReport::write(const std::string& name, const RgbRows& rows, bool readOut) {
  // The limit is inclusive: 1024 x 1024 is 1,048,576 pixels and still gets a script, 1025 x 1024
  // does not.
  const bool read = readOut && static_cast<long long>(rows.width) * rows.height <= kMaxPixelsRead;
  const bool kept = keep(rows);
  lastKept_ = kept;
  // The 0 for a picture not kept is a filler: it is neither looked up nor stored.
  const std::uint64_t key = kept ? fingerprint_(PackedRows(scratch_, rows.width, rows.height)) : 0;
  if (const Written* earlier = kept ? known(key, rows, read) : nullptr) return earlier->picture;
  PagePicture picture{
      .file = prefix() + name, .width = rows.width, .height = rows.height, .pixels = {}};
  FolderWriter::Kept script;
  if (read) {
    // The script holds the file's bytes: kept once, in memory, as the picture is small.
    picture.pixels = picture.file + ".js";
    // The names are captured by value because the writer may run this after write has returned and
    // its locals are gone.
    script = [file = picture.file, name = picture.pixels](StagedFolder& folder,
                                                          const std::vector<std::uint8_t>& png) {
      folder.Add(name, [&](std::FILE* out) { WritePixelScript(out, file, png); });
    };
  }
  if (writer_ != nullptr && kept) {
    // Its pixels are packed already, to be matched: a copy of them, not a second packing.
    writer_->Add(*folder_, picture.file,
                 {.width = rows.width, .height = rows.height, .packed = scratch_, .dib = {}},
                 std::move(script));
  } else if (writer_ != nullptr) {
    writer_->Add(*folder_, {picture.file, rows}, std::move(script));
  } else if (!script) {
    folder_->Add({picture.file, rows});
  } else {
    // With no writer thread the script is made at once, from the bytes AddKept returns for the
    // file just added.
    script(*folder_, folder_->AddKept({picture.file, rows}));
  }
  // This has to follow the writer's Add, which reads `scratch_`: the move below gives the pixels
  // to written_. The size is likewise taken before the move.
  if (kept) {
    keptBytes_ += scratch_.size();
    written_.emplace(key, Written{.picture = picture, .pixels = std::move(scratch_)});
  }
  return picture;
}

void HtmlReport::BeginPicture(TForm1& form, const RunResult& result, std::string title) {
  PageSection& section = section_.emplace();
  section.title = std::move(title);
  const SourceInfo& info = result.source;
  const std::string compression = info.compression.empty() ? "" : ", " + info.compression;
  section.facts = {
      {"file", info.file.empty() ? "the stored picture" : OneLine(info.file)},
      {"format", FormatName(info.format) + compression},
      {"size", std::to_string(info.width) + " x " + std::to_string(info.height)},
      {"row order", info.topDown ? "top-down" : "bottom-up"},
      {"panes", std::to_string(result.pane.width) + " x " + std::to_string(result.pane.height)},
  };
  const gdi::Dib* source = PixelsOf(*form.Image1);
  // The section stays open with its facts and no window rows, and later Adds can still go into it.
  if (source == nullptr) return;
  section.source = write("source.png", RgbRowsOf(*source));
  const TRect rect = form.Image1->ClientRect();
  const auto& operations = Operations();
  // Operations and panes are paired by index, and the shorter list ends the loop.
  for (std::size_t i = 0; i < operations.size() && i < result.report.panes.size(); ++i) {
    const Operation& operation = operations[i];
    const PaneResult& pane = result.report.panes[i];
    PageRow row = windowRow(pane, "StretchBlt, " + copyWords(operation.target));
    const gdi::Dib* target = PixelsOf(*(form.*operation.pane));
    if (target != nullptr) {
      const std::string stem = operation.target;
      const auto expected = [source, mirror = operation.mirror, size = result.pane](int x, int y) {
        return ExpectedPixel(*source, 32, mirror, x, y, size.width, size.height);
      };
      // The actual first: when it is right the expected is the same file, under its name.
      const RgbRows made = ExpectedPicture(target->width(), target->height(), expected);
      row.actual = write(stem + ".png", RgbRowsOf(*target));
      // A right pane of the display's format holds the expected bytes pixel for pixel, so the
      // expected finds the actual just kept: not made again, a quarter of a page's work.
      const bool same = pane.right() && target->bitCount() == 32 &&
                        target->format().compression == BI_RGB && lastKept_ && fits(made);
      row.expected = same ? row.actual : write(stem + "-expected.png", made);
      // Only a wrong pane gets a difference picture, and it is written without a read-out.
      if (pane.wrong != 0) {
        row.firstWrong = FirstDifference(made, RgbRowsOf(*target));
        row.diff = write(stem + "-diff.png", DiffPicture(*source, operation, *target, rect), false);
      }
    }
    section.rows.push_back(std::move(row));
  }
}

void HtmlReport::EndPicture(std::string title, std::string problem) {
  // A problem replaces the open section, so rows gathered before the failure are dropped from the
  // page.
  if (!problem.empty()) {
    section_.emplace();
    section_->title = std::move(title);
    section_->error = std::move(problem);
  }
  if (!section_) return;
  if (parts_.empty()) {
    // Pictures none of which could be used end before the folder is made.
    const std::filesystem::path where =
        folder_ != nullptr ? folder_->Dir() : std::filesystem::temp_directory_path();
    // Made once, at the first section to end, and appended to by each later one. The index is the
    // PagePart value, so kPageParts must match that enum.
    for (int part = 0; part < kPageParts; ++part) {
      parts_.push_back(std::make_unique<SpillFile>(where));
    }
  }
  for (int part = 0; part < kPageParts; ++part) {
    // The index passed counts from 0 while the file prefix counts from 1: section 0 has the "p1-"
    // pictures. The tally is updated only after this loop, as its count is that index.
    parts_[part]->Append(SectionPart(static_cast<PagePart>(part), *section_, tally_.sections));
  }
  tally_.Add(*section_);
  section_.reset();
  // Matching starts afresh with the next section, which gets the whole byte budget again.
  written_.clear();
  keptBytes_ = 0;
}

// Needs an open section, as section_ is used unchecked. The expected picture goes through write
// after the actual, so equal pixels that were kept share the actual's file.
void HtmlReport::AddStretched(const StretchedCopy& copy) {
  const PaneResult& pane = copy.result;
  PageRow row = windowRow(
      pane, "StretchBlt onto " + std::to_string(pane.width) + " x " + std::to_string(pane.height));
  const StretchReference& reference = copy.reference;
  const auto expected = [&reference](int x, int y) { return reference.Expected(x, y); };
  const RgbRows made = ExpectedPicture(pane.width, pane.height, expected);
  row.actual = write(pane.target + ".png", RgbRowsOf(copy.target));
  row.expected = write(pane.target + "-expected.png", made);
  if (pane.wrong != 0) {
    row.firstWrong = FirstDifference(made, RgbRowsOf(copy.target));
    row.diff = write(pane.target + "-diff.png", copy.Diff(), false);
  }
  section_->rows.push_back(std::move(row));
}

void HtmlReport::AddEngines(const EngineMatrix& matrix) {
  PageSection& section = *section_;
  // One slot for each expected picture of the matrix, filled by the first row that needs it. Rows
  // with the same index share the file, so index 0 is written once, as "expected-1.png".
  std::vector<std::optional<PagePicture>> expected(matrix.expected.size());
  // Read before the loop, because the first push_back makes engines_ non-empty and the remaining
  // engines would be left out. Later pictures add nothing to the list, so the statuses shown are
  // those of the first.
  const bool listed = !engines_.empty();
  for (const EngineReport& engine : matrix.engines) {
    if (!listed) {
      engines_.push_back({.name = engine.name,
                          .version = engine.version,
                          .format = engine.format,
                          .status = !engine.available         ? "unavailable: " + engine.reason
                                    : !engine.stopped.empty() ? "failed: " + engine.stopped
                                                              : "available"});
    }
    // An engine that cannot run here gets a single row standing for all its copies, with the
    // reason as its message.
    if (!engine.available) {
      PageRow& row = section.rows.emplace_back();
      row.engine = engine.name;
      row.handler = "all copies";
      row.result = {.key = "unavailable", .words = "unavailable", .detail = ""};
      row.verdict = "unavailable";
      row.message = engine.reason;
      continue;
    }
    for (const EngineRow& r : engine.rows) {
      PageRow row;
      row.engine = engine.name;
      row.handler = r.handler;
      row.target = r.target;
      row.what = copyWords(r.target);
      row.idiom = r.recipe ? "recipe" : "natural";
      row.idiomName = r.idiom;
      row.result = classOf(r);
      // The verdict is looked up by handler, not by row, so the natural and recipe rows of one
      // copy carry the same one even where their classes differ.
      row.verdict = VerdictName(engine.copyVerdict(r.handler));
      row.call = r.call;
      row.message = r.note();
      row.compared = r.result.compared;
      row.wrong = r.result.wrong;
      if (r.diagnosis) row.probe = DiagnosisLine(*r.diagnosis);
      row.plot = r.plot;
      if (!expected[r.expected]) {
        expected[r.expected] = write("expected-" + std::to_string(r.expected + 1) + ".png",
                                     ColourRows(matrix.expected[r.expected]));
      }
      row.expected = expected[r.expected];
      // A row without pixels still shows what was expected, but has no actual picture or
      // difference.
      if (!r.pixels.pixels.empty()) {
        const std::string stem = EnginePictureStem(engine, r);
        row.actual = write(stem + ".png", ColourRows(r.pixels));
        if (r.result.wrong != 0) {
          const ColourPicture& want = matrix.expected[r.expected];
          row.firstWrong = FirstDifference(ColourRows(want), ColourRows(r.pixels));
          row.diff = write(stem + "-diff.png", ColourDifference(r.pixels, want), false);
        }
      }
      section.rows.push_back(std::move(row));
    }
    for (const std::string& handler : engine.unsolved) {
      section.notes.push_back(engine.name + " " + handler + ": " + engine.unsolvedNote());
    }
    if (!engine.stopped.empty())
      section.notes.push_back(engine.name + " stopped: " + engine.stopped);
  }
}

void HtmlReport::Finish(PageRun run) {
  run.engines = engines_;
  if (writer_ != nullptr) writer_->Wait();  // the folder's files listed as they were handed over
  folder_->Add("index.html", [&](std::FILE* file) {
    WritePage(
        run, tally_, [file](std::string_view text) { put(file, text); },
        [&](PagePart part) {
          // parts_ is empty when no section has ended; the page is then written without any
          // section pieces.
          if (!parts_.empty()) parts_[static_cast<int>(part)]->CopyTo(file);
        });
  });
}

}  // namespace check
