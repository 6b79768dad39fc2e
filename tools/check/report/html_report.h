// --report DIR: the run as a page (DIR/index.html) with its pictures beside it. Each picture is
// written into the folder as it is made, under a temporary name as --save's are, and each
// picture's part of the page to files with no name as the picture ends, so that memory stays
// flat over many pictures; the page is written last, and everything takes its name at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/engines/class_words.h"
#include "check/engines/engine_check.h"
#include "check/output/folder_writer.h"
#include "check/output/save_output.h"
#include "check/report/html_page.h"
#include "check/report/page_picture_bytes.h"
#include "check/report/spill_file.h"
#include "check/run/run_verdict.h"
#include "check/window/form_run.h"
#include "check/window/stretch_check.h"

namespace check {

// The pictures whose pixel values the page can show have at most this many pixels: their
// script holds them as text, 4 bytes for each 3.
inline constexpr long long kMaxPixelsRead = 1 << 20;

class HtmlReport {
 public:
  // What finds a picture written before in the section; its matches are confirmed on the
  // pixels, so a test may give one that collides.
  using Fingerprint = std::uint64_t (*)(const RgbRows&);
  explicit HtmlReport(Fingerprint fingerprint = PictureFingerprint) : fingerprint_(fingerprint) {}

  // The pixels a section keeps to confirm a fingerprint's match, at most: a picture beyond them
  // is written again rather than matched unconfirmed.
  static constexpr std::size_t kKeptBytes = 32 << 20;

  // The folder the pictures and the page go to, made once the first picture can be used, and
  // the thread that writes the pictures (none: each is written as it is added); both must
  // outlive the report.
  void Attach(StagedFolder& folder, FolderWriter* writer = nullptr) {
    folder_ = &folder;
    writer_ = writer;
  }

  // Begins a picture's section with the picture's facts, the source pane and the window's four
  // copies (their panes, expectations and, where wrong, differences). Every Add below goes into
  // the section begun last.
  void BeginPicture(TForm1& form, const RunResult& result, std::string title);
  // A --stretch copy, while its target is held.
  void AddStretched(const StretchedCopy& copy);
  // The engines' rows; `matrix` keeps its copies' pixels (EngineRequest::keepPixels).
  void AddEngines(const EngineMatrix& matrix);
  // Ends the picture's section; with a `problem` (it could not be used, or a copy failed), its
  // section says so in place of its rows, or is made to say so when none was begun.
  void EndPicture(std::string title, std::string problem);

  // Adds index.html, made of everything added and `run`'s facts.
  void Finish(PageRun run);

 private:
  // Writes the picture unless this section has it already, with the script of its pixels
  // (`readOut`) when it is small enough.
  PagePicture write(const std::string& name, const RgbRows& rows, bool readOut = true);
  std::string prefix() const;

  static constexpr int kPageParts = 4;  // PagePart's

  StagedFolder* folder_ = nullptr;
  FolderWriter* writer_ = nullptr;
  std::optional<PageSection> section_;             // begun and not ended
  PageTally tally_;                                // of the sections ended
  std::vector<std::unique_ptr<SpillFile>> parts_;  // each PagePart's pieces, once a section ends
  std::vector<PageEngine> engines_;
  // A picture written in this section, with its pixels (rows of width * 3 bytes) when kept.
  struct Written {
    PagePicture picture;
    std::vector<std::uint8_t> pixels;
  };
  // Whether the section can still keep the picture's pixels; keep fills `scratch_` with them.
  bool fits(const RgbRows& rows) const;
  bool keep(const RgbRows& rows);
  // A picture written before with `scratch_`'s pixels (and a read-out, when `read`).
  const Written* known(std::uint64_t key, const RgbRows& rows, bool read) const;

  Fingerprint fingerprint_;
  std::unordered_multimap<std::uint64_t, Written> written_;  // this section's, by fingerprint
  std::size_t keptBytes_ = 0;                                // of written_'s pixels
  bool lastKept_ = false;              // whether the last picture written was kept in written_
  std::vector<std::uint8_t> scratch_;  // the picture being looked up
};

// The verdict the page opens with: the run's, which gives the exit status.
PageVerdict PageVerdictOf(const RunVerdict& verdict);

// The facts of the run for the page: the command line (each argument as a shell word), the
// date (UTC), the machine (uname) and its processor.
PageRun RunFactsOf(const std::vector<std::string_view>& commandLine);

// `text` as one word of a POSIX shell: as it is when it needs no quotes, in '...' when it is
// printable UTF-8, else as bash's $'...' with \xHH for control characters and bytes that are
// not UTF-8, so that the line can be run again as shown.
std::string ShellWord(std::string_view text);

}  // namespace check
