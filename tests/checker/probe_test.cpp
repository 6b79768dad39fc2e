// The coordinate probe: its colours read back for every kind of pixel, results read into index
// maps (a non-separable one caught), and the diagnosis of made-up engine results against the
// platform's own copy of the probe, made by the gdi engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "check/base/errors.h"
#include "check/engines/gdi_engine.h"
#include "check/probe/diagnosis.h"
#include "check/probe/map_runs.h"
#include "check/probe/probe_picture.h"
#include "checker/probe_fixtures.h"

namespace {

using check::kNoSource;
using check::ProbePixel;

TEST(ProbePicture, EveryColourReadsBackAsWhatItIs) {
  const auto bgr = check::ProbeBgr(300, 20);
  const std::size_t at = (7 * 300 + 260) * 3;  // pixel (260, 7)
  const std::uint32_t colour = check::PackedColour(&bgr[at]);
  const struct {
    std::uint32_t colour;
    ProbePixel::Kind kind;
    int x, y;
  } cases[] = {
      {colour, ProbePixel::Kind::Source, 260, 7},
      {check::kWhite, ProbePixel::Kind::Untouched, -1, -1},
      {check::ProbeColour(300, 0), ProbePixel::Kind::Foreign, -1, -1},  // past the probe
      {0xFFF000, ProbePixel::Kind::Foreign, -1, -1},                    // row code 4095
      {0x000FFF, ProbePixel::Kind::Foreign, -1, -1},                    // column code 4095
  };
  for (const auto& c : cases) {
    const ProbePixel p = check::ReadProbe(c.colour, 300, 20);
    EXPECT_EQ(p.kind, c.kind) << std::hex << c.colour;
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  EXPECT_NO_THROW(check::ProbeBgr(check::kProbeLimit, 1));
  EXPECT_THROW(check::ProbeBgr(check::kProbeLimit + 1, 1), check::InputError);
}

// The gdi engine keeps its picture between copies; a later picture in the same buffer (a
// request's buffer reused, as a probe's after the picture's) must be copied, not the kept one.
TEST(ProbePicture, TheGdiEngineCopiesALaterPictureInTheSameBuffer) {
  std::vector<std::uint8_t> bgr(4 * 2 * 3, 0x10);
  const StretchbltPicture picture{.width = 4, .height = 2, .bgr = bgr.data()};
  const StretchbltCopy copy = probe_test::NearestCopy(0, 0, 4, 2, 4, 2);
  const StretchbltEngine& gdi = check::GdiEngine();
  char text[STRETCHBLT_TEXT_BYTES], version[STRETCHBLT_TEXT_BYTES], format[STRETCHBLT_TEXT_BYTES];
  void* state = gdi.open(nullptr, version, format, text);
  ASSERT_NE(state, nullptr) << text;
  std::vector<std::uint8_t> out(4 * 2 * 4);
  ASSERT_EQ(gdi.copy(state, &picture, &copy, out.data(), text), 1) << text;
  const auto probe = check::ProbeBgr(4, 2);
  std::copy(probe.begin(), probe.end(), bgr.begin());
  ASSERT_EQ(gdi.copy(state, &picture, &copy, out.data(), text), 1) << text;
  gdi.close(state);
  const check::ProbeMaps maps = check::ReadMaps(check::PictureFromBgrx(4, 2, out), 4, 2);
  EXPECT_EQ(maps.columns, (check::IndexMap{0, 1, 2, 3}));
  EXPECT_EQ(maps.rows, (check::IndexMap{0, 1}));
}

TEST(ProbeMaps, ASeparableResultReadsAsItsMapsAndACrossingIsCaught) {
  const check::IndexMap columns{2, 1, kNoSource}, rows{0, kNoSource};
  check::ColourPicture result = probe_test::Result(columns, rows);
  check::ProbeMaps maps = check::ReadMaps(result, 3, 1);
  EXPECT_EQ(maps.columns, columns);
  EXPECT_EQ(maps.rows, rows);
  EXPECT_TRUE(maps.separable());
  result.pixels[3] = check::ProbeColour(2, 0);  // a written pixel in an untouched row
  EXPECT_EQ(check::ReadMaps(result, 3, 1).crossings, 1);
  result.pixels[3] = 0x808080;
  EXPECT_EQ(check::ReadMaps(result, 3, 1).foreign, 1);
}

TEST(Diagnosis, EachKindFromTheEnginesMapsAgainstThePlatforms) {
  // The platform: 8 source columns onto 13 (a tie at column 6: source 4.0), 4 rows mirrored.
  const StretchbltCopy copy = probe_test::NearestCopy(0, 4, 8, -4, 13, 4);
  const check::ProbeMaps platform = probe_test::PlatformMaps(check::GdiEngine(), 8, 4, copy);
  ASSERT_EQ(platform.columns, (check::IndexMap{0, 0, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7, 7}));
  ASSERT_EQ(platform.rows, (check::IndexMap{kNoSource, 3, 2, 1}));
  const check::AxisCall x{.sourceExtent = 8, .destExtent = 13, .sourceSize = 8};
  const check::AxisCall y{.sourceExtent = -4, .destExtent = 4, .sourceSize = 4};
  const auto with = [&](std::size_t i, int s, check::IndexMap map) {
    map[i] = s;
    return map;
  };
  const check::IndexMap& c = platform.columns;
  const check::IndexMap& r = platform.rows;
  const struct {
    const char* what;
    check::IndexMap columns, rows;
    const char* line;
  } cases[] = {
      {"right", c, r, "right"},
      {"one row short, as the engines mirror", c, {3, 2, 1, 0}, "shifted 0,-1"},
      {"a tie to the earlier pixel", with(6, 3, c), r,
       "sampling (ties to the earlier pixel); 1 column: 6 -> 3 (platform 4)"},
      {"the last column", with(12, 6, c), r,
       "sampling (the last column); 1 column: 12 -> 6 (platform 7)"},
      {"the edge row once more", c, with(0, 3, r),
       "sampling (one source pixel off at the picture's edge); 1 row: 0 -> 3 (platform none); "
       "writes past the platform's pixels"},
      {"the last column untouched", with(12, kNoSource, c), r,
       "coverage; 1 column: 12 -> none (platform 7); writes short of the platform's pixels"},
      {"mirrored the other way",
       c,
       {kNoSource, 1, 2, 3},
       "wrong-mirror; 2 rows: 1 -> 1 (platform 3) 3 -> 3 (platform 1)"},
  };
  for (const auto& k : cases) {
    const check::ProbeMaps engine = check::ReadMaps(probe_test::Result(k.columns, k.rows), 8, 4);
    EXPECT_EQ(check::DiagnosisLine(check::Diagnose(engine, platform, x, y)), k.line) << k.what;
  }
  check::ProbeMaps shifted =
      check::ReadMaps(probe_test::Result({kNoSource, 0, 0, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7}, r), 8, 4);
  EXPECT_EQ(check::DiagnosisLine(check::Diagnose(shifted, platform, x, y)), "shifted 1,0");
  // Eight rows from 8 up of a picture of 4: the first five lie outside it, and an engine that
  // clamps reads the edge row on all of them.
  const check::ProbeMaps tall = probe_test::PlatformMaps(
      check::GdiEngine(), 8, 4, probe_test::NearestCopy(0, 8, 8, -8, 13, 8));
  ASSERT_EQ(tall.rows,
            (check::IndexMap{kNoSource, kNoSource, kNoSource, kNoSource, kNoSource, 3, 2, 1}));
  const check::ProbeMaps clamped =
      check::ReadMaps(probe_test::Result(c, {3, 3, 3, 3, 3, 3, 2, 1}), 8, 4);
  EXPECT_EQ(
      check::DiagnosisLine(check::Diagnose(clamped, tall, x,
                                           {.sourceExtent = -8, .destExtent = 8, .sourceSize = 4})),
      "edge; 5 rows: 0 -> 3 (platform none) 1 -> 3 (platform none) 2 -> 3 (platform none) ...; "
      "outside the picture: clamped; writes past the platform's pixels");
  check::ColourPicture blended = probe_test::Result(c, r);
  blended.pixels[20] = 0x7F7F7F;
  EXPECT_EQ(check::Diagnose(check::ReadMaps(blended, 8, 4), platform, x, y).kind,
            check::DiagnosisKind::Filtered);
}

// The plot's runs: exact where they are few, wherever the call's rectangle lies and however
// narrow its source; sampled down on a long axis, never losing a mismatch.
TEST(MapRuns, ARunPerSourceIndexAndEveryMismatchMarked) {
  using check::MapRun;
  const struct {
    const char* what;
    check::IndexMap engine, platform;
    std::vector<MapRun> engineRuns, platformRuns, mismatches;
    int destFirst, destLast, sourceLow, sourceHigh;
  } cases[] = {
      {"8 -> 13 with the tie to the earlier pixel and the last column untouched",
       {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 7, kNoSource},
       {0, 0, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7, 7},
       {{0, 1, 0}, {2, 2, 1}, {3, 4, 2}, {5, 6, 3}, {7, 7, 4}, {8, 9, 5}, {10, 10, 6}, {11, 11, 7}},
       {{0, 1, 0}, {2, 2, 1}, {3, 4, 2}, {5, 5, 3}, {6, 7, 4}, {8, 9, 5}, {10, 10, 6}, {11, 12, 7}},
       {{6, 6, 3}, {12, 12, kNoSource}},
       0,
       12,
       0,
       7},
      {"a call at an offset from a source of one column, the engine one past",
       {kNoSource, kNoSource, 5, 5, 5, 5, kNoSource},
       {kNoSource, kNoSource, kNoSource, 5, 5, 5, kNoSource},
       {{2, 5, 5}},
       {{3, 5, 5}},
       {{2, 2, 5}},
       2,
       5,
       5,
       5},
      {"nothing written", {kNoSource, kNoSource}, {kNoSource, kNoSource}, {}, {}, {}, 0, -1, 0, -1},
  };
  for (const auto& k : cases) {
    const check::AxisRuns runs = check::RunsOf(k.engine, k.platform);
    EXPECT_EQ(runs.engine, k.engineRuns) << k.what;
    EXPECT_EQ(runs.platform, k.platformRuns) << k.what;
    EXPECT_EQ(runs.mismatches, k.mismatches) << k.what;
    EXPECT_EQ((std::array{runs.destFirst, runs.destLast, runs.sourceLow, runs.sourceHigh}),
              (std::array{k.destFirst, k.destLast, k.sourceLow, k.sourceHigh}))
        << k.what;
    EXPECT_EQ(runs.bucket, 1) << k.what;
  }
  // 4095 columns mirrored, the engine one column off at 1000 and short of the last.
  check::IndexMap platform(check::kProbeLimit), engine;
  for (int i = 0; i < check::kProbeLimit; ++i) platform[i] = check::kProbeLimit - 1 - i;
  engine = platform;
  engine[1000] += 1;
  engine.back() = kNoSource;
  const check::AxisRuns runs = check::RunsOf(engine, platform);
  EXPECT_GT(runs.bucket, 1);
  for (const auto* series : {&runs.engine, &runs.platform, &runs.mismatches})
    EXPECT_LE(series->size(), static_cast<std::size_t>(check::kMaxRuns));
  ASSERT_EQ(runs.mismatches.size(), 2u);
  EXPECT_TRUE(runs.mismatches[0].first <= 1000 && 1000 <= runs.mismatches[0].last);
  EXPECT_EQ(runs.mismatches[0].source, engine[1000]);
  EXPECT_EQ(runs.mismatches[1].last, check::kProbeLimit - 1);
  EXPECT_EQ(runs.mismatches[1].source, kNoSource);
  EXPECT_EQ(runs.engine.back().last, check::kProbeLimit - 1);  // its bucket's first is written
}

}  // namespace
