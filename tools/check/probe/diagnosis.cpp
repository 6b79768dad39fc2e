/*
 * Compares an engine's index maps with the platform's and names how they differ, as a kind and as
 * a line of text. Diagnose turns away maps it cannot compare, lists the mismatches of each axis,
 * fills in edge and coverage, then tries equality, a shift and the remaining kinds in that order;
 * the first that holds wins. kindOf reads the lists and the edge already stored in the Diagnosis,
 * and samplingPattern refines a Sampling result axis by axis. DiagnosisLine works from the stored
 * result alone.
 */
#include "check/probe/diagnosis.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace check {

namespace {

// Indexes both maps by the platform's size, so they must be equally long; Diagnose checks that
// before it calls.
std::vector<Mismatch> mismatches(const IndexMap& engine, const IndexMap& platform) {
  std::vector<Mismatch> found;
  for (std::size_t i = 0; i < platform.size(); ++i) {
    if (engine[i] != platform[i])
      found.push_back({.dest = static_cast<int>(i), .engine = engine[i], .platform = platform[i]});
  }
  return found;
}

// The d nearest to 0 for which engine[i] == platform[i - d] wherever the moved platform
// writes; where it does not, the engine may show the picture's edge pixel that the moved
// mirror reaches (one column short of the platform's reads column 0 too). d = 0 only where
// the maps are equal.
std::optional<int> shiftOf(const IndexMap& engine, const IndexMap& platform, int size) {
  const int n = static_cast<int>(platform.size());
  if (engine == platform) return 0;
  for (int k = 1; k <= 2 * n; ++k) {
    // k = 1, 2, 3, 4 gives d = -1, 1, -2, 2, so nearer shifts are tried first and, of an equal
    // pair, the negative one.
    const int d = k % 2 == 0 ? k / 2 : -(k + 1) / 2;
    bool same = true;
    for (int i = 0; i < n && same; ++i) {
      const int from = i - d;
      const int p = from >= 0 && from < n ? platform[from] : kNoSource;
      same = p != kNoSource ? engine[i] == p
                            : engine[i] == kNoSource || engine[i] == 0 || engine[i] == size - 1;
    }
    if (same) return d;
  }
  return std::nullopt;
}

// +1 when the written sources rise with the index, -1 when they fall, 0 when they do not tell.
int direction(const IndexMap& map) {
  // Compares just the first and last written sources, so a dip between them goes unseen; one
  // written index or none gives 0.
  int first = kNoSource, last = kNoSource;
  for (const int s : map) {
    if (s == kNoSource) continue;
    if (first == kNoSource) first = s;
    last = s;
  }
  return last > first ? 1 : last < first ? -1 : 0;
}

// Whether the centre of destination pixel i falls on a source pixel's edge, doubled to stay in
// whole numbers. A source of 2 over a length of 3 ties at i = 1: the centre lies at 1.5 * 2 / 3 =
// 1, and 3 * 2 = 6 leaves no remainder by 6.
bool tie(const AxisCall& a, int i) {
  const long long length = std::llabs(static_cast<long long>(a.destExtent));
  return length > 0 &&
         (2LL * (i - a.destStart) + 1) * std::llabs(a.sourceExtent) % (2 * length) == 0;
}

// Reads of the picture's edge pixel where the platform reads nothing, few enough to be the
// neighbour of a source position just outside the picture (at most the destination pixels one
// source pixel covers, and one more): a map one source pixel off, not a clamp.
bool edgeNeighbours(const IndexMap& e, const IndexMap& p, const AxisCall& a) {
  // 30 destination pixels over 10 source pixels allow 3 + 2 = 5 reads. A zero source extent would
  // divide by zero, so it gets a limit of 1.
  const long long limit =
      a.sourceExtent == 0 ? 1 : std::llabs(a.destExtent) / std::llabs(a.sourceExtent) + 2;
  long long reads = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != kNoSource || e[i] == kNoSource || !a.covers(static_cast<long long>(i))) continue;
    if (e[i] != 0 && e[i] != a.sourceSize - 1) return false;
    ++reads;
  }
  return reads <= limit;
}

std::string samplingPattern(const std::vector<Mismatch>& all, const IndexMap& platform,
                            const AxisCall& a, const char* last) {
  std::vector<Mismatch> m;
  for (const Mismatch& x : all)
    if (x.platform != kNoSource && x.engine != kNoSource) m.push_back(x);
  if (m.empty()) return all.empty() ? "" : "one source pixel off at the picture's edge";
  // On a mirrored axis the sources fall as the index rises, so the earlier pixel has the higher
  // source: with step -1, a platform source of 4 fits the tie pattern when the engine took 5.
  const int step = (a.sourceExtent < 0) != (a.destExtent < 0) ? -1 : 1;
  const bool ties =
      m.size() == all.size() && std::all_of(m.begin(), m.end(), [&](const Mismatch& x) {
        return tie(a, x.dest) && x.engine == x.platform - step;
      });
  if (ties) return "ties to the earlier pixel";
  std::size_t written = 0;
  int lastWritten = -1;
  for (std::size_t i = 0; i < platform.size(); ++i) {
    if (platform[i] == kNoSource) continue;
    ++written;
    lastWritten = static_cast<int>(i);
  }
  // Has to precede the one-way test, which a single mismatch would pass as well, hiding that it
  // sits at the last written index.
  if (all.size() == 1 && m[0].dest == lastWritten) return last;
  const int sign = m[0].engine - m[0].platform;
  const bool oneWay = std::all_of(m.begin(), m.end(),
                                  [&](const Mismatch& x) { return x.engine - x.platform == sign; });
  if (!oneWay) return "";
  // Nine tenths of the written indices count as throughout: of 50 written, 45 mismatches reach it
  // (450 >= 450), while 44 are scale drift.
  return 10 * m.size() >= 9 * written ? "one source pixel off throughout" : "scale drift";
}

// Both scans set the same three flags, so one axis can decide for both: clamped outranks wrapped,
// which outranks untouched.
std::string edgeOf(const ProbeMaps& engine, const ProbeMaps& platform, const AxisCall& x,
                   const AxisCall& y) {
  bool clamped = false, wrapped = false, untouched = false;
  const auto scan = [&](const IndexMap& e, const IndexMap& p, const AxisCall& a) {
    const int size = a.sourceSize;
    const bool neighbours = edgeNeighbours(e, p, a);
    for (std::size_t i = 0; i < p.size(); ++i) {
      // Outside the destination rectangle a written pixel is coverage, not a read past an edge.
      if (p[i] != kNoSource || !a.covers(static_cast<long long>(i))) continue;
      if (e[i] == kNoSource) {
        untouched = true;
      } else if (e[i] == 0 || e[i] == size - 1) {
        clamped = clamped || !neighbours;
      } else {
        wrapped = true;
      }
    }
  };
  scan(engine.columns, platform.columns, x);
  scan(engine.rows, platform.rows, y);
  return clamped ? "clamped" : wrapped ? "wrapped" : untouched ? "untouched" : "";
}

std::string coverageOf(const std::vector<Mismatch>& all) {
  const bool shortOf = std::any_of(all.begin(), all.end(), [](const Mismatch& m) {
    return m.engine == kNoSource && m.platform != kNoSource;
  });
  const bool past = std::any_of(all.begin(), all.end(), [](const Mismatch& m) {
    return m.engine != kNoSource && m.platform == kNoSource;
  });
  return shortOf && past ? "short and past" : shortOf ? "short" : past ? "past" : "";
}

// The kind of a copy that is separable, not right and not shifted.
DiagnosisKind kindOf(const Diagnosis& d, const ProbeMaps& engine, const ProbeMaps& platform,
                     const AxisCall& x, const AxisCall& y) {
  // The product is below 0 when one map rises and the other falls; a map without a direction gives
  // 0 and is not taken for mirrored.
  const auto opposite = [](const IndexMap& e, const IndexMap& p) {
    return direction(e) * direction(p) < 0;
  };
  if (opposite(engine.columns, platform.columns) || opposite(engine.rows, platform.rows))
    return DiagnosisKind::WrongMirror;
  std::vector<Mismatch> all = d.columns;
  all.insert(all.end(), d.rows.begin(), d.rows.end());
  // Every mismatch a neighbouring source pixel, or the edge pixel next to a position just
  // outside the picture.
  const auto neighbours = [](const std::vector<Mismatch>& m, bool edgeReads, const AxisCall& a) {
    // An axis without mismatches passes, as all_of holds for an empty list, so an error on one
    // axis alone can still be Sampling.
    return std::all_of(m.begin(), m.end(), [&](const Mismatch& k) {
      if (k.platform == kNoSource) return edgeReads && k.engine != kNoSource && a.covers(k.dest);
      return k.engine != kNoSource && std::abs(k.engine - k.platform) == 1;
    });
  };
  if (neighbours(d.columns, edgeNeighbours(engine.columns, platform.columns, x), x) &&
      neighbours(d.rows, edgeNeighbours(engine.rows, platform.rows, y), y))
    return DiagnosisKind::Sampling;
  const bool uncovered = std::all_of(all.begin(), all.end(), [](const Mismatch& m) {
    return m.engine == kNoSource || m.platform == kNoSource;
  });
  if (uncovered) {
    // A read where the platform reads nothing, within the destination rectangle.
    const auto readsOutside = [](const std::vector<Mismatch>& m, const AxisCall& a) {
      return std::any_of(m.begin(), m.end(), [&](const Mismatch& k) {
        return k.platform == kNoSource && a.covers(k.dest);
      });
    };
    // Needs d.edge filled in beforehand. A read inside the destination rectangle where the
    // platform reads nothing makes the copy Edge, unless the edge is untouched; pixels merely
    // missing, or written outside the rectangle, make it Coverage.
    return (readsOutside(d.columns, x) || readsOutside(d.rows, y)) && d.edge != "untouched"
               ? DiagnosisKind::Edge
               : DiagnosisKind::Coverage;
  }
  return DiagnosisKind::Wrong;
}

}  // namespace

std::string DiagnosisKindName(DiagnosisKind kind) {
  switch (kind) {
    case DiagnosisKind::Right:
      return "right";
    case DiagnosisKind::Shifted:
      return "shifted";
    case DiagnosisKind::Sampling:
      return "sampling";
    case DiagnosisKind::Edge:
      return "edge";
    case DiagnosisKind::Coverage:
      return "coverage";
    case DiagnosisKind::Filtered:
      return "filtered";
    case DiagnosisKind::WrongMirror:
      return "wrong-mirror";
    case DiagnosisKind::Wrong:
      return "wrong";
    case DiagnosisKind::Refused:
      return "refused";
  }
  return "wrong";
}

Diagnosis Diagnose(const ProbeMaps& engine, const ProbeMaps& platform, const AxisCall& x,
                   const AxisCall& y) {
  Diagnosis d;
  if (engine.foreign > 0) return {.kind = DiagnosisKind::Filtered, .foreign = engine.foreign};
  // Must come before mismatches and shiftOf, which index both maps by the platform's size. When
  // the sizes alone differ, crossings is 0 and DiagnosisLine prints a bare "wrong".
  if (engine.crossings > 0 || engine.columns.size() != platform.columns.size() ||
      engine.rows.size() != platform.rows.size())
    return {.kind = DiagnosisKind::Wrong, .crossings = engine.crossings};
  d.columns = mismatches(engine.columns, platform.columns);
  d.rows = mismatches(engine.rows, platform.rows);
  std::vector<Mismatch> all = d.columns;
  all.insert(all.end(), d.rows.begin(), d.rows.end());
  d.edge = edgeOf(engine, platform, x, y);
  d.coverage = coverageOf(all);
  if (all.empty()) return d;
  const auto sx = shiftOf(engine.columns, platform.columns, x.sourceSize);
  const auto sy = shiftOf(engine.rows, platform.rows, y.sourceSize);
  // Both axes need a shift, and an axis whose maps agree gives 0: columns moved by 1 with equal
  // rows come out as 1,0. The pair is not 0,0 here, since some mismatch exists.
  if (sx && sy) {
    d.kind = DiagnosisKind::Shifted;
    d.dx = *sx;
    d.dy = *sy;
    return d;
  }
  d.kind = kindOf(d, engine, platform, x, y);
  if (d.kind == DiagnosisKind::Sampling) {
    d.pattern = samplingPattern(d.columns, platform.columns, x, "the last column");
    const std::string rows = samplingPattern(d.rows, platform.rows, y, "the last row");
    // A pattern shared by both axes is named once, an empty one yields to the other axis's, and
    // two different ones are joined by a comma.
    if (d.pattern.empty() || d.pattern == rows) {
      d.pattern = rows.empty() ? d.pattern : rows;
    } else if (!rows.empty()) {
      d.pattern += ", " + rows;
    }
  }
  return d;
}

namespace {

std::string sourceText(int s) {
  return s == kNoSource ? "none" : std::to_string(s);
}

// Gives the full count but at most three entries; a single column reads "; 1 column: 7 -> 3
// (platform 4)".
std::string firstFew(const std::vector<Mismatch>& m, const char* what) {
  if (m.empty()) return "";
  std::string text =
      "; " + std::to_string(m.size()) + " " + what + (m.size() == 1 ? "" : "s") + ":";
  for (std::size_t k = 0; k < std::min<std::size_t>(m.size(), 3); ++k) {
    text += " " + std::to_string(m[k].dest) + " -> " + sourceText(m[k].engine) + " (platform " +
            sourceText(m[k].platform) + ")";
  }
  return text + (m.size() > 3 ? " ..." : "");
}

}  // namespace

std::string DiagnosisLine(const Diagnosis& d) {
  std::string line = DiagnosisKindName(d.kind);
  if (d.kind == DiagnosisKind::Shifted)
    line += " " + std::to_string(d.dx) + "," + std::to_string(d.dy);
  if (d.kind == DiagnosisKind::Shifted || d.kind == DiagnosisKind::Right) return line;
  if (d.foreign > 0)
    return line + ": " + std::to_string(d.foreign) + " pixels of colours the probe lacks";
  if (d.crossings > 0)
    return line + ": not separable, " + std::to_string(d.crossings) +
           " pixels take another source column or row than the rest of theirs";
  if (!d.pattern.empty()) line += " (" + d.pattern + ")";
  line += firstFew(d.columns, "column") + firstFew(d.rows, "row");
  // An untouched edge goes unprinted because there the engine leaves alone what the platform
  // leaves alone too.
  if (!d.edge.empty() && d.edge != "untouched") line += "; outside the picture: " + d.edge;
  if (d.coverage == "short") line += "; writes short of the platform's pixels";
  if (d.coverage == "past") line += "; writes past the platform's pixels";
  if (d.coverage == "short and past") line += "; writes short of and past the platform's pixels";
  return line;
}

}  // namespace check
