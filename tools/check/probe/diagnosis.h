// What an engine's copy did, read from its index maps on the probe against the platform's:
// exact, and the same whatever the picture given shows.
#pragma once

#include <string>
#include <vector>

#include "check/probe/index_maps.h"

namespace check {

// One axis of the copy: its signed source extent and its destination rectangle (for the
// pixel centres that fall on a source pixel's edge), the picture's size on it.
struct AxisCall {
  int sourceExtent;
  int destExtent;  // signed: negative mirrors
  int sourceSize;
  int destStart = 0;  // the destination rectangle's first index, its extent made positive
  // Whether destination index i lies in the destination rectangle.
  bool covers(long long i) const {
    const long long length = destExtent < 0 ? -static_cast<long long>(destExtent) : destExtent;
    return i >= destStart && i < destStart + length;
  }
};

// Destination index `dest` takes source index `engine` where the platform takes `platform`
// (kNoSource: untouched).
struct Mismatch {
  int dest;
  int engine;
  int platform;
  bool operator==(const Mismatch&) const = default;
};

enum class DiagnosisKind {
  Right,
  Shifted,
  Sampling,
  Edge,
  Coverage,
  Filtered,
  WrongMirror,
  Wrong,
  Refused
};

struct Diagnosis {
  DiagnosisKind kind = DiagnosisKind::Right;
  int dx = 0;  // Shifted: the engine's copy lies this far right and down of the platform's
  int dy = 0;
  std::vector<Mismatch> columns = {};  // every mismatching column, then row
  std::vector<Mismatch> rows = {};
  // Sampling: "ties to the earlier pixel", "scale drift", "the last column", ...
  std::string pattern = {};
  // Where a sample falls outside the picture: "clamped", "wrapped", "untouched"; empty when
  // none does.
  std::string edge = {};
  // Filtered, Wrong: the pixels of a colour the probe lacks, and those that disagree with
  // their column's or row's map (a copy that is not separable).
  int foreign = 0;
  int crossings = 0;
  // "short", "past" or "short and past" of the platform's written pixels.
  std::string coverage = {};
};

std::string DiagnosisKindName(DiagnosisKind kind);

Diagnosis Diagnose(const ProbeMaps& engine, const ProbeMaps& platform, const AxisCall& x,
                   const AxisCall& y);

// One line a porter reads: the kind, the first few mismatches, the pattern, edge and coverage.
std::string DiagnosisLine(const Diagnosis& d);

}  // namespace check
