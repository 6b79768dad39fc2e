// CellCandidates with vectors, one source that Highway compiles for every target
// (foreach_target.h includes it again for each), scalar ones too: a lane an entry.
//
// Entry e can be the answer somewhere in the box only if no rival f beats it everywhere there.
// |p - e|^2 - |p - f|^2 = |e|^2 - |f|^2 - 2 p.(e - f) is linear in p, so its least value over the
// box is at a corner, picked channel by channel; positive, f is nearer everywhere (zero: f ties
// at best, and beats e only with a lower index).
#include <array>
#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "palette/cell_candidates_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h first, then highway.h: that order is Highway's own.
#include <hwy/highway.h>

#include "palette/cell_candidates.h"

HWY_BEFORE_NAMESPACE();
namespace gdi {
namespace HWY_NAMESPACE {

namespace {

namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<std::int32_t>;
using V = hn::Vec<D>;

// The entries under test, channel by channel, with their indices; room for a whole vector past
// the last, which vectors read.
struct Entries {
  static constexpr std::size_t kRoom = 256 + HWY_MAX_BYTES / 4;
  HWY_ALIGN std::int32_t blue[kRoom];
  HWY_ALIGN std::int32_t green[kRoom];
  HWY_ALIGN std::int32_t red[kRoom];
  HWY_ALIGN std::int32_t square[kRoom];
  HWY_ALIGN std::int32_t index[kRoom];
  std::size_t count = 0;
};

// The box's low and high corners (B, G, R). Not vectors: a scalable one cannot be a member.
struct Corners {
  std::array<int, 3> low;
  std::array<int, 3> high;
};

// The least lead of entries (b, g, r, s) over a rival of channels (fb, fg, fr, fs), lane by
// lane, as the header of this file says.
V leastLead(V b, V g, V r, V s, V fb, V fg, V fr, V fs, const Corners& c) {
  const D d;
  const V zero = hn::Zero(d);
  const auto along = [&](V t, int n) {
    return hn::Mul(t, hn::IfThenElse(hn::Gt(t, zero), hn::Set(d, c.high[n]), hn::Set(d, c.low[n])));
  };
  const V towards = hn::Add(hn::Add(along(hn::Sub(b, fb), 0), along(hn::Sub(g, fg), 1)),
                            along(hn::Sub(r, fr), 2));
  return hn::Sub(hn::Sub(s, fs), hn::Add(towards, towards));
}

// The position in `e` of the entry nearest to `centre`, the first of equals.
std::size_t nearestTo(const Entries& e, const int centre[3]) {
  const D d;
  const V cb = hn::Set(d, centre[0]), cg = hn::Set(d, centre[1]), cr = hn::Set(d, centre[2]);
  V least = hn::Set(d, 0x7FFFFFFF);
  V position = hn::Iota(d, 0);
  const V step = hn::Set(d, static_cast<std::int32_t>(hn::Lanes(d)));
  for (std::size_t i = 0; i < e.count; i += hn::Lanes(d)) {
    const V db = hn::Sub(hn::Load(d, e.blue + i), cb);
    const V dg = hn::Sub(hn::Load(d, e.green + i), cg);
    const V dr = hn::Sub(hn::Load(d, e.red + i), cr);
    const V distance = hn::Add(hn::Add(hn::Mul(db, db), hn::Mul(dg, dg)), hn::Mul(dr, dr));
    // Distance above position (below 2^18 and 2^8), so the least key is the first nearest.
    const V key = hn::Or(hn::ShiftLeft<8>(distance), position);
    least = hn::Min(least, hn::IfThenElse(hn::FirstN(d, e.count - i), key, least));
    position = hn::Add(position, step);
  }
  return static_cast<std::size_t>(hn::GetLane(hn::MinOfLanes(d, least)) & 0xFF);
}

// Whether the entry at position k of `e` is beaten by another everywhere in the box.
bool beaten(const Entries& e, std::size_t k, const Corners& c) {
  const D d;
  const V b = hn::Set(d, e.blue[k]), g = hn::Set(d, e.green[k]), r = hn::Set(d, e.red[k]);
  const V s = hn::Set(d, e.square[k]);
  const V zero = hn::Zero(d);
  const V self = hn::Set(d, static_cast<std::int32_t>(k));
  V position = hn::Iota(d, 0);
  const V step = hn::Set(d, static_cast<std::int32_t>(hn::Lanes(d)));
  for (std::size_t i = 0; i < e.count; i += hn::Lanes(d)) {
    const V lead = leastLead(b, g, r, s, hn::Load(d, e.blue + i), hn::Load(d, e.green + i),
                             hn::Load(d, e.red + i), hn::Load(d, e.square + i), c);
    const auto wins =
        hn::Or(hn::Gt(lead, zero), hn::And(hn::Eq(lead, zero), hn::Lt(position, self)));
    if (!hn::AllFalse(d, hn::And(wins, hn::FirstN(d, e.count - i)))) return true;
    position = hn::Add(position, step);
  }
  return false;
}

// The entries of `from`, and zeros up to a whole vector past them.
void gather(const ColourPlanes& table, std::span<const std::uint8_t> from, Entries& e) {
  const std::size_t lanes = hn::Lanes(D());
  e.count = from.size();
  for (std::size_t k = 0; k < from.size(); ++k) {
    const std::uint8_t i = from[k];
    e.blue[k] = table.blue[i], e.green[k] = table.green[i], e.red[k] = table.red[i];
    e.square[k] = table.square[i], e.index[k] = i;
  }
  for (std::size_t k = from.size(); k < (from.size() + lanes - 1) / lanes * lanes; ++k) {
    e.blue[k] = e.green[k] = e.red[k] = e.square[k] = e.index[k] = 0;
  }
}

// Copies to `kept` the entries of `all` that the entry nearest to the box's centre does not beat
// everywhere (it leads itself by 0 and stays), zeros up to a whole vector past them.
void keepAgainstNearest(const Entries& all, const ColourBox& box, const Corners& corners,
                        Entries& kept) {
  const D d;
  const int centre[3] = {box.low[0] + box.side / 2, box.low[1] + box.side / 2,
                         box.low[2] + box.side / 2};
  const std::size_t nearest = nearestTo(all, centre);
  const V nb = hn::Set(d, all.blue[nearest]), ng = hn::Set(d, all.green[nearest]);
  const V nr = hn::Set(d, all.red[nearest]), ns = hn::Set(d, all.square[nearest]);
  // The leads first, then the entries copied one by one: Highway's compressing stores copy a
  // table onto the stack at every call on some targets.
  HWY_ALIGN std::int32_t lead[Entries::kRoom];
  for (std::size_t i = 0; i < all.count; i += hn::Lanes(d)) {
    const V b = hn::Load(d, all.blue + i), g = hn::Load(d, all.green + i);
    const V r = hn::Load(d, all.red + i), s = hn::Load(d, all.square + i);
    hn::Store(leastLead(b, g, r, s, nb, ng, nr, ns, corners), d, lead + i);
  }
  kept.count = 0;
  for (std::size_t k = 0; k < all.count; ++k) {
    if (lead[k] > 0) continue;
    const std::size_t n = kept.count++;
    kept.blue[n] = all.blue[k], kept.green[n] = all.green[k], kept.red[n] = all.red[k];
    kept.square[n] = all.square[k], kept.index[n] = all.index[k];
  }
  const std::size_t lanes = hn::Lanes(d);
  for (std::size_t k = kept.count; k < (kept.count + lanes - 1) / lanes * lanes; ++k) {
    kept.blue[k] = kept.green[k] = kept.red[k] = kept.square[k] = kept.index[k] = 0;
  }
}

}  // namespace

std::size_t CellCandidatesOf(const ColourPlanes& table, const ColourBox& box,
                             std::span<const std::uint8_t> from, std::size_t enough,
                             std::uint8_t* out) {
  const Corners corners{
      .low = box.low,
      .high = {box.low[0] + box.side - 1, box.low[1] + box.side - 1, box.low[2] + box.side - 1}};
  Entries all;
  gather(table, from, all);
  Entries kept;
  keepAgainstNearest(all, box, corners, kept);
  const bool everyRival = kept.count > enough;
  std::size_t left = 0;
  for (std::size_t k = 0; k < kept.count; ++k) {
    if (!everyRival || !beaten(kept, k, corners)) {
      out[left++] = static_cast<std::uint8_t>(kept.index[k]);
    }
  }
  return left;
}

}  // namespace HWY_NAMESPACE
}  // namespace gdi
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gdi {

HWY_EXPORT(CellCandidatesOf);

std::size_t CellCandidates(const ColourPlanes& table, const ColourBox& box,
                           std::span<const std::uint8_t> from, std::size_t enough,
                           std::uint8_t* out) noexcept {
  return HWY_DYNAMIC_DISPATCH(CellCandidatesOf)(table, box, from, enough, out);
}

}  // namespace gdi
#endif
