#include "check/engines/engine_check.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <tuple>

#include "check/base/clock.h"
#include "check/base/copies.h"
#include "check/engines/engine_child.h"
#include "check/engines/gdi_engine.h"
#include "check/reference/stretch_reference.h"
#include "gdi/bitmap_access.h"

namespace check {

namespace {

struct Case {
  std::string handler;
  std::string target;
  StretchbltCopy copy{};
  std::size_t expectedGdi = 0;      // by gdi's stretch mode
  std::size_t expectedNearest = 0;  // by COLORONCOLOR, for the other engines
  int group = 0;                    // the four copies of one size
};

// The copies' picture, expectations and cases, made once for every engine.
struct Setup {
  gdi::Dib source{1, 1, 24, true};  // the pane's picture as 24 bpp, top-down
  engines::Request base;            // the picture; jobs are added per round
  ColourPicture sourcePicture;
  std::optional<ColourSet> colours;
  std::vector<ColourPicture> expected;
  std::vector<Case> cases;
  int mode = BLACKONWHITE;
};

std::uint32_t colourOf(const Bgrx& pixel) {
  return std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]} << 16;
}

gdi::Dib as24Bit(const gdi::Dib& source) {
  gdi::Dib dib(source.width(), source.height(), 24, true);
  for (int y = 0; y < source.height(); ++y) {
    std::uint8_t* row = dib.row(y);
    for (int x = 0; x < source.width(); ++x) {
      const Bgrx colour = ColourAt(source, x, y);
      std::copy(colour.begin(), colour.begin() + 3, row + 3 * x);
    }
  }
  return dib;
}

std::vector<std::uint8_t> packed(const gdi::Dib& dib) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(dib.width()) * dib.height() * 3);
  for (int y = 0; y < dib.height(); ++y) {
    bytes.insert(bytes.end(), dib.row(y), dib.row(y) + static_cast<std::size_t>(dib.width()) * 3);
  }
  return bytes;
}

// The buttons' call: the rectangle's far edge as the origin of a mirrored axis.
StretchbltCopy copyOf(Mirror m, PaneSize rect, PaneSize dest) {
  const SourceRect from = MirroredSource(m, rect.width, rect.height);
  return {.x = from.x,
          .y = from.y,
          .width = from.width,
          .height = from.height,
          .destWidth = dest.width,
          .destHeight = dest.height,
          .idiom = 0,
          .biasX = 0,
          .biasY = 0};
}

template <class Expected>
ColourPicture pictureOf(PaneSize size, Expected&& expected) {
  ColourPicture picture{size.width, size.height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(size.width) * size.height);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) picture.pixels.push_back(colourOf(expected(x, y)));
  }
  return picture;
}

void addButtons(Setup& s, PaneSize rect) {
  for (const CopyCase& n : ButtonCopies()) {
    s.expected.push_back(pictureOf(rect, [&](int x, int y) {
      return ExpectedPixel(s.source, 32, n.mirror, x, y, rect.width, rect.height);
    }));
    const std::size_t index = s.expected.size() - 1;
    s.cases.push_back({n.handler, n.target, copyOf(n.mirror, rect, rect), index, index, 0});
  }
}

std::size_t addStretchExpectation(Setup& s, Mirror mirror, PaneSize rect, PaneSize size, int mode) {
  const StretchReference reference(s.source, mirror, rect.width, rect.height, size.width,
                                   size.height, mode);
  s.expected.push_back(pictureOf(size, [&](int x, int y) { return reference.Expected(x, y); }));
  return s.expected.size() - 1;
}

void addStretched(Setup& s, PaneSize rect, PaneSize size) {
  for (const CopyCase& n : StretchedCopies()) {
    const std::size_t gdi = addStretchExpectation(s, n.mirror, rect, size, s.mode);
    const std::size_t nearest =
        s.mode == COLORONCOLOR ? gdi : addStretchExpectation(s, n.mirror, rect, size, COLORONCOLOR);
    s.cases.push_back({n.handler, n.target, copyOf(n.mirror, rect, size), gdi, nearest, 1});
  }
}

std::vector<OtherCopy> othersOf(const Setup& s, std::size_t k, bool nearest) {
  std::vector<OtherCopy> others;
  for (std::size_t i = 0; i < s.cases.size(); ++i) {
    if (i == k || s.cases[i].group != s.cases[k].group) continue;
    others.push_back({s.cases[i].handler,
                      &s.expected[nearest ? s.cases[i].expectedNearest : s.cases[i].expectedGdi]});
  }
  return others;
}

Classification classify(const Setup& s, std::size_t k, const ColourPicture& result, bool nearest) {
  const Case& c = s.cases[k];
  const std::vector<OtherCopy> others = othersOf(s, k, nearest);
  return Classify(result, s.expected[nearest ? c.expectedNearest : c.expectedGdi], others,
                  *s.colours);
}

int repeatsFor(const StretchbltCopy& c) {
  const long long pixels = static_cast<long long>(c.destWidth) * c.destHeight;
  return static_cast<int>(std::clamp((1LL << 24) / std::max(pixels, 1LL), 5LL, 21LL)) | 1;
}

template <class Copy>
double medianSeconds(int repeats, Copy&& copy) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    copy();
    times.push_back(SecondsSince(start));
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// ---- The modules' engines.

struct Attempt {
  std::size_t caseIndex;
  std::uint32_t idiom;
  int ox;  // added to the source's origin
  int oy;
  int bx = 0;  // and a fraction of a pixel, in 1/65536
  int by = 0;
  auto key() const { return std::tuple(caseIndex, idiom, ox, oy, bx, by); }
};

struct Outcome {
  Attempt attempt;
  engines::JobResult job;
  Classification result;
  ColourPicture pixels;
};

std::uint64_t pixelBytes(const StretchbltCopy& c) {
  return std::uint64_t{4} * static_cast<std::uint64_t>(c.destWidth) *
         static_cast<std::uint64_t>(c.destHeight);
}

// Claims `bytes` when there is a budget; an empty claim otherwise.
MemoryBudget::Claim claim(MemoryBudget* budget, std::string what, std::uint64_t bytes) {
  return budget != nullptr ? budget->Reserve(std::move(what), bytes) : MemoryBudget::Claim{};
}

class ModuleRun {
 public:
  // `kept` receives the claims of the pixels the rows keep.
  ModuleRun(const Setup& setup, std::string name, bool keepPixels, MemoryBudget* budget,
            std::vector<MemoryBudget::Claim>& kept)
      : s_(setup), name_(std::move(name)), keepPixels_(keepPixels), budget_(budget), kept_(kept) {}

  EngineReport run(const std::vector<double>* gdiSeconds) {
    report_.name = name_;
    describe(RunEngineChild(EngineDir(), name_, s_.base));  // what it is, its idioms
    if (!report_.available) return std::move(report_);
    std::vector<Attempt> first;
    for (std::size_t k = 0; k < s_.cases.size(); ++k) {
      for (std::uint32_t i = 0; i < idioms_.size(); ++i) first.push_back({k, i, 0, 0});
    }
    if (!round(first)) return std::move(report_);
    naturalRows();
    findRecipes();
    if (gdiSeconds != nullptr) time(*gdiSeconds);
    return std::move(report_);
  }

 private:
  // The rows' times as ratios to gdi's, measured in a round of their own.
  void time(const std::vector<double>& gdiSeconds) {
    if (!report_.available) return;
    engines::Request request = s_.base;
    for (const EngineRow& row : report_.rows) {
      request.jobs.push_back({row.copy, static_cast<std::uint32_t>(repeatsFor(row.copy)), false});
    }
    const engines::Response response = RunEngineChild(EngineDir(), name_, request);
    for (std::size_t i = 0; i < report_.rows.size() && i < response.results.size(); ++i) {
      const engines::JobResult& job = response.results[i];
      const std::size_t k = caseOf(report_.rows[i]);
      if (job.ok && gdiSeconds[k] > 0) {
        report_.rows[i].timeRatio = job.medianNanoseconds * 1e-9 / gdiSeconds[k];
        report_.rows[i].seconds = job.medianNanoseconds * 1e-9;
      }
    }
  }

  std::size_t caseOf(const EngineRow& row) const {
    for (std::size_t k = 0; k < s_.cases.size(); ++k) {
      if (s_.cases[k].handler == row.handler) return k;
    }
    return 0;
  }

  // Runs the attempts not tried yet; false when the engine cannot run.
  bool round(const std::vector<Attempt>& attempts) {
    engines::Request request = s_.base;
    std::vector<Attempt> asked;
    for (const Attempt& a : attempts) {
      if (!tried_.insert(a.key()).second) continue;
      request.jobs.push_back({copyOf(a), 0, true});
      asked.push_back(a);
    }
    if (asked.empty()) return true;
    // The answer read and decoded, and one copy at a time in the child and as a picture here.
    std::uint64_t bytes = 0;
    std::uint64_t largest = 0;
    for (const engines::Job& job : request.jobs) {
      bytes += 2 * pixelBytes(job.copy);
      largest = std::max(largest, 2 * pixelBytes(job.copy));
    }
    bytes += largest;
    const MemoryBudget::Claim held = claim(budget_, "the " + name_ + " engine's copies", bytes);
    engines::Response response = RunEngineChild(EngineDir(), name_, request);
    if (!response.available) {
      // It ran before, and failed on these calls: each of them is refused with the reason.
      for (std::size_t i = 0; i < asked.size(); ++i) {
        if (asked[i].idiom < idioms_.size()) {
          keep(asked[i], request.jobs[i].copy, {false, response.reason, "", 0, {}});
        }
      }
      return false;
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
      if (asked[i].idiom >= response.idioms.size()) continue;
      keep(asked[i], request.jobs[i].copy, std::move(response.results[i]));
    }
    return true;
  }

  void describe(const engines::Response& response) {
    report_.available = response.available;
    report_.version = response.version;
    report_.format = response.format;
    report_.reason = response.reason;
    idioms_ = response.idioms;
    natural_ = response.naturalCount;
  }

  void keep(const Attempt& a, const StretchbltCopy& copy, engines::JobResult job) {
    Outcome outcome{a, std::move(job), {}, {}};
    if (outcome.job.ok) {
      outcome.pixels = PictureFromBgrx(copy.destWidth, copy.destHeight, outcome.job.pixels);
      outcome.job.pixels = {};
      outcome.result = classify(s_, a.caseIndex, outcome.pixels, true);
      if (!keepPixels_) {
        outcome.pixels = {};
      } else {  // in the outcome, and in its row
        kept_.push_back(
            claim(budget_, "the " + name_ + " engine's pictures to save", 2 * pixelBytes(copy)));
      }
    } else {
      outcome.result.copyClass = CopyClass::Refused;
    }
    outcomes_.push_back(std::move(outcome));
  }

  StretchbltCopy copyOf(const Attempt& a) const {
    StretchbltCopy copy = s_.cases[a.caseIndex].copy;
    copy.x += a.ox;
    copy.y += a.oy;
    copy.biasX = a.bx;
    copy.biasY = a.by;
    copy.idiom = a.idiom;
    return copy;
  }

  EngineRow rowOf(const Outcome& o, bool recipe) const {
    const Case& c = s_.cases[o.attempt.caseIndex];
    const StretchbltCopy copy = copyOf(o.attempt);
    return {c.handler,     c.target, recipe,   idioms_[o.attempt.idiom], o.job.call, o.result,
            o.job.message, {},       o.pixels, c.expectedNearest,        copy,       {}};
  }

  void naturalRows() {
    solved_.assign(s_.cases.size(), false);
    for (std::size_t k = 0; k < s_.cases.size(); ++k) {
      for (const Outcome& o : outcomes_) {
        if (o.attempt.caseIndex != k || o.attempt.idiom >= natural_) continue;
        report_.rows.push_back(rowOf(o, false));
        if (o.result.copyClass == CopyClass::Right) solved_[k] = true;
      }
    }
  }

  // The first right outcome of each unsolved case becomes its recipe row.
  void takeRecipes(std::size_t from) {
    for (std::size_t i = from; i < outcomes_.size(); ++i) {
      const Outcome& o = outcomes_[i];
      if (solved_[o.attempt.caseIndex] || o.result.copyClass != CopyClass::Right) continue;
      solved_[o.attempt.caseIndex] = true;
      recipes_.push_back(rowOf(o, true));
    }
  }

  // Candidates in order: the other idioms as they are; every idiom with the origin of each
  // mirrored axis moved one pixel on (where the platform's mirrored rectangle starts); the
  // origins that undo a shift seen; then, stretched, those origins moved by a fraction of a
  // pixel, for engines that sample a centre on a pixel edge on the other side.
  void findRecipes() {
    takeRecipes(0);
    std::vector<Attempt> moved;
    for (std::size_t k = 0; k < s_.cases.size(); ++k) {
      const StretchbltCopy& c = s_.cases[k].copy;
      if (solved_[k] || (c.width > 0 && c.height > 0)) continue;
      for (std::uint32_t i = 0; i < idioms_.size(); ++i) {
        moved.push_back({k, i, c.width < 0 ? 1 : 0, c.height < 0 ? 1 : 0});
      }
    }
    std::size_t from = outcomes_.size();
    round(moved);
    takeRecipes(from);
    from = outcomes_.size();
    round(undoShifts());
    takeRecipes(from);
    from = outcomes_.size();
    round(biased());
    takeRecipes(from);
    for (std::size_t k = 0; k < s_.cases.size(); ++k) {
      if (!solved_[k]) report_.unsolved.push_back(s_.cases[k].handler);
    }
    // Each recipe right after its copy's natural rows.
    for (EngineRow& recipe : recipes_) {
      const auto after =
          std::find_if(report_.rows.rbegin(), report_.rows.rend(),
                       [&](const EngineRow& r) { return r.handler == recipe.handler; });
      report_.rows.insert(after.base(), std::move(recipe));
    }
  }

  std::vector<Attempt> undoShifts() const {
    std::vector<Attempt> attempts;
    for (const Outcome& o : outcomes_) {
      const std::size_t k = o.attempt.caseIndex;
      if (solved_[k] || o.result.copyClass != CopyClass::Shifted) continue;
      const StretchbltCopy& c = s_.cases[k].copy;
      const int a = sourcePixels(o.result.dx, c.width, c.destWidth);
      const int b = sourcePixels(o.result.dy, c.height, c.destHeight);
      for (const int sx : {1, -1}) {
        for (const int sy : {1, -1}) {
          if ((a == 0 && sx < 0) || (b == 0 && sy < 0)) continue;
          attempts.push_back({k, o.attempt.idiom, o.attempt.ox + sx * a, o.attempt.oy + sy * b});
        }
      }
    }
    return attempts;
  }

  // Each whole-pixel origin tried so far, moved on each stretched axis by a quarter of the
  // finest step between the source positions of target centres, 1 / (4n) pixels for n
  // target pixels (target centres fall on multiples of 1 / (2n): half of that would move
  // another centre across an edge), either way.
  std::vector<Attempt> biased() const {
    std::vector<Attempt> attempts;
    std::set<std::tuple<std::size_t, std::uint32_t, int, int>> bases;
    for (const Outcome& o : outcomes_) {
      const Attempt& a = o.attempt;
      if (solved_[a.caseIndex] || a.bx != 0 || a.by != 0 || a.idiom >= idioms_.size()) continue;
      if (!bases.insert({a.caseIndex, a.idiom, a.ox, a.oy}).second) continue;
      const StretchbltCopy& c = s_.cases[a.caseIndex].copy;
      const int qx = quarterStep(c.width, c.destWidth);
      const int qy = quarterStep(c.height, c.destHeight);
      if (qx == 0 && qy == 0) continue;
      for (const int sx : {1, -1}) {
        for (const int sy : {1, -1}) {
          if ((qx == 0 && sx < 0) || (qy == 0 && sy < 0)) continue;
          attempts.push_back({a.caseIndex, a.idiom, a.ox, a.oy, sx * qx, sy * qy});
        }
      }
    }
    return attempts;
  }

  // 1 / (4n) source pixels in 1/65536, for a stretched axis; 0 for an axis copied 1:1.
  static int quarterStep(int extent, int dest) {
    if (std::abs(static_cast<long long>(extent)) == dest) return 0;
    return std::max(65536 / (4 * dest), 1);
  }

  // A shift of the destination by `d` pixels in source pixels, at least one when d is not 0.
  static int sourcePixels(int d, int extent, int dest) {
    if (d == 0) return 0;
    const long long pixels =
        (std::llabs(d) * std::abs(static_cast<long long>(extent)) + dest / 2) / dest;
    return static_cast<int>(std::max(pixels, 1LL));
  }

  const Setup& s_;
  std::string name_;
  bool keepPixels_;
  MemoryBudget* budget_;
  std::vector<MemoryBudget::Claim>& kept_;
  EngineReport report_;
  std::vector<std::string> idioms_;
  std::uint32_t natural_ = 1;
  std::vector<Outcome> outcomes_;
  std::set<std::tuple<std::size_t, std::uint32_t, int, int, int, int>> tried_;
  std::vector<bool> solved_;
  std::vector<EngineRow> recipes_;
};

// ---- gdi, in this process.

std::string gdiVersion() {
  return std::string("stretchblt-test ") + STRETCHBLT_VERSION + ", our raster core";
}

EngineReport runGdi(const Setup& s, HDC source, bool keepPixels) {
  EngineReport report{"gdi", gdiVersion(), "24 bpp BI_RGB DIB", true, {}, false, {}, {}};
  for (std::size_t k = 0; k < s.cases.size(); ++k) {
    const Case& c = s.cases[k];
    ColourPicture pixels = PictureOf(GdiCopy(source, c.copy, s.mode));
    const Classification result = classify(s, k, pixels, false);
    if (result.copyClass != CopyClass::Right) report.unsolved.push_back(c.handler);
    if (!keepPixels) pixels = {};
    report.rows.push_back({c.handler,
                           c.target,
                           false,
                           "StretchBlt",
                           GdiCall(c.copy, s.mode),
                           result,
                           {},
                           {},
                           std::move(pixels),
                           c.expectedGdi,
                           c.copy,
                           {}});
  }
  return report;
}

// Each copy onto one target made white again each time, as the engines' children repeat
// theirs onto one buffer.
std::vector<double> timeGdi(const Setup& s, HDC source, EngineReport& gdi) {
  std::vector<double> seconds;
  for (std::size_t k = 0; k < s.cases.size(); ++k) {
    const StretchbltCopy& c = s.cases[k].copy;
    const gdi::DibSurface target(gdi::Dib(c.destWidth, c.destHeight, 32, true));
    seconds.push_back(
        medianSeconds(repeatsFor(c), [&] { GdiCopyOnto(target.dc(), source, c, s.mode); }));
    gdi.rows[k].timeRatio = 1.0;
    gdi.rows[k].seconds = seconds.back();
  }
  return seconds;
}

// What setUp makes: the expectations (4 bytes a pixel), the picture as 24 bits twice and as
// colours, the source's colour set, and the gdi engine's target and picture of one copy.
std::uint64_t setupBytes(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch,
                         int mode) {
  const auto area = [](PaneSize size) {
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
  };
  std::uint64_t largest = area(rect);
  std::uint64_t bytes = 16 * area(rect);
  if (stretch) {
    bytes += (mode == COLORONCOLOR ? 16 : 32) * area(*stretch);
    largest = std::max(largest, area(*stretch));
  }
  bytes += 10 * area({source.width(), source.height()}) + (std::uint64_t{1} << 21);
  return bytes + 8 * largest;
}

Setup setUp(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch, int mode) {
  Setup s;
  s.mode = mode;
  s.source = as24Bit(source);
  s.base.width = s.source.width();
  s.base.height = s.source.height();
  s.base.bgr = packed(s.source);
  s.sourcePicture = PictureOf(s.source);
  s.colours.emplace(s.sourcePicture);
  addButtons(s, rect);
  if (stretch) addStretched(s, rect, *stretch);
  return s;
}

}  // namespace

bool EngineReport::passes() const {
  if (!available) return !named;
  return unsolved.empty();
}

void EngineMatrix::DropPixels() {
  for (EngineReport& engine : engines) {
    for (EngineRow& row : engine.rows) row.pixels = {};
  }
  expected.clear();
  expected.shrink_to_fit();
  claims.clear();
}

bool EngineMatrix::passes() const {
  return std::all_of(engines.begin(), engines.end(),
                     [](const EngineReport& engine) { return engine.passes(); });
}

EngineRequest EngineRequestOf(const std::vector<std::string>& given, bool time, bool keepPixels) {
  EngineRequest request;
  request.time = time;
  request.keepPixels = keepPixels;
  const auto& names = EngineNames();
  for (const std::string& name : given) {
    if (name != "all") request.named.push_back(name);
  }
  const bool all = std::find(given.begin(), given.end(), "all") != given.end();
  for (const std::string& name : names) {
    const bool asked =
        std::find(request.named.begin(), request.named.end(), name) != request.named.end();
    if (all || asked) request.names.push_back(name);
  }
  return request;
}

EngineMatrix RunEngines(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch,
                        int mode, const EngineRequest& request, MemoryBudget* budget) {
  const auto started = Clock::now();
  EngineMatrix matrix;
  matrix.claims.push_back(claim(budget, "the engines' expectations and picture",
                                setupBytes(source, rect, stretch, mode)));
  Setup s = setUp(source, rect, stretch, mode);
  const gdi::DibSurface surface(s.source);
  EngineReport gdi = runGdi(s, surface.dc(), request.keepPixels);
  std::vector<double> gdiSeconds;
  if (request.time) gdiSeconds = timeGdi(s, surface.dc(), gdi);
  const double gdiTook = SecondsSince(started);
  for (const std::string& name : request.names) {
    const auto engineStarted = Clock::now();
    EngineReport report;
    if (name == "gdi") {
      report = gdi;
      report.seconds = gdiTook;
    } else {
      report = ModuleRun(s, name, request.keepPixels, budget, matrix.claims)
                   .run(request.time ? &gdiSeconds : nullptr);
      report.seconds = SecondsSince(engineStarted);
    }
    report.named =
        std::find(request.named.begin(), request.named.end(), name) != request.named.end();
    matrix.engines.push_back(std::move(report));
  }
  matrix.expected = std::move(s.expected);
  return matrix;
}

std::vector<EngineReport> ListEngines() {
  std::vector<EngineReport> list;
  list.push_back({"gdi", gdiVersion(), "24 bpp BI_RGB DIB", true, {}, false, {}, {}});
  engines::Request probe;
  for (const std::string& name : EngineNames()) {
    if (name == "gdi") continue;
    const engines::Response response = RunEngineChild(EngineDir(), name, probe);
    list.push_back({name,
                    response.version,
                    response.format,
                    response.available,
                    response.reason,
                    false,
                    {},
                    {}});
  }
  return list;
}

}  // namespace check
