// The cell-list pass of the yardstick: counting sort, half-shell scan, sorted contact keys.
#include "IndependentCellList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Discs per cell aimed at where the contact distance allows cells that large: with cells as
// small as the contact distance a dilute gas leaves most of them empty (tuned: 0.15 to 2 tried
// at 350 to 10^6 discs; 0.15 to 0.35 within the noise of each other and 1.2 to 1.5x faster
// than 1 or 2, except at 10^6 discs, where all lie within 10%).
constexpr double kDiscsPerCell = 0.25;
// Least cell side over the contact distance: rounding in the cell index never separates two
// discs in contact by more than one cell.
constexpr double kMargin = 1.001;

uint64_t KeyOf(int32_t i, int32_t j) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
}

}  // namespace

IndependentCellList::IndependentCellList(const std::vector<Particle>& discs)
    : n_(discs.size()), radiusById_(n_), contact_(0) {
  x_.resize(n_);
  y_.resize(n_);
  vx_.resize(n_);
  vy_.resize(n_);
  id_.resize(n_);
  for (std::size_t k = 0; k < n_; ++k) {
    x_[k] = discs[k].pos.x;
    y_[k] = discs[k].pos.y;
    vx_[k] = discs[k].vel.x;
    vy_[k] = discs[k].vel.y;
    id_[k] = static_cast<int32_t>(k);
    radiusById_[k] = discs[k].radius;
    contact_ = std::max(contact_, 2 * discs[k].radius);
  }
  uniform_ = std::all_of(radiusById_.begin(), radiusById_.end(),
                         [&](double r) { return r == radiusById_.front(); });
  const double byDensity =
      2 * std::sqrt(kDiscsPerCell / static_cast<double>(std::max<std::size_t>(n_, 1)));
  const double side = std::max(contact_ * kMargin, byDensity);
  perAxis_ = std::clamp(static_cast<int32_t>(2 / side), 1, 4096);
  inverseSide_ = perAxis_ / 2.0;
  cellStart_.resize(static_cast<std::size_t>(perAxis_) * perAxis_ + 1);
  slotOf_ = id_;
  cellOf_.resize(n_);
  cell_.resize(n_);
  x2_.resize(n_);
  y2_.resize(n_);
  vx2_.resize(n_);
  vy2_.resize(n_);
  id2_.resize(n_);
}

// The cell of every centre and the count of each cell; with kMove, each centre moved by dt
// first, in the same read of the arrays (tried against a move and a count of their own: no
// difference beyond the noise; kept, as one read fewer).
template <bool kMove>
void IndependentCellList::Bin(double dt) {
  std::fill(cellStart_.begin(), cellStart_.end(), 0);
  const int32_t last = perAxis_ - 1;
  for (std::size_t k = 0; k < n_; ++k) {
    if constexpr (kMove) {
      x_[k] = x_[k] + dt * vx_[k];
      y_[k] = y_[k] + dt * vy_[k];
    }
    // The clamp also sends a centre beyond the box into an edge cell.
    const int32_t cx = std::clamp(static_cast<int32_t>((x_[k] + 1) * inverseSide_), 0, last);
    const int32_t cy = std::clamp(static_cast<int32_t>((y_[k] + 1) * inverseSide_), 0, last);
    const int32_t c = cy * perAxis_ + cx;
    cellOf_[k] = c;
    ++cellStart_[static_cast<std::size_t>(c) + 1];
  }
}

void IndependentCellList::SortIntoCells() {
  if (!binned_) Bin<false>(0);
  binned_ = false;
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  // cellStart_[c] serves as cell c's next free slot while placing, then is moved back.
  for (std::size_t k = 0; k < n_; ++k) {
    const int32_t to = cellStart_[static_cast<std::size_t>(cellOf_[k])]++;
    x2_[to] = x_[k];
    y2_[to] = y_[k];
    vx2_[to] = vx_[k];
    vy2_[to] = vy_[k];
    id2_[to] = id_[k];
    cell_[to] = cellOf_[k];
    slotOf_[static_cast<std::size_t>(id_[k])] = to;
  }
  for (std::size_t c = cellStart_.size() - 1; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
  cellStart_[0] = 0;
  x_.swap(x2_);
  y_.swap(y2_);
  vx_.swap(vx2_);
  vy_.swap(vy2_);
  id_.swap(id2_);
}

// Cell order is row-major, so the half shell of cell c is two runs of slots: the rest of c
// with its right neighbour, and the three cells above (left, middle, right), clipped at the
// edges of the grid. Each test writes its key and keeps it by advancing the count by the
// outcome, with no branch to guess.
void IndependentCellList::FindContacts() {
  if (uniform_) {
    const double s = contact_;
    ScanHalfShells([s](int32_t, int32_t) { return s; });
  } else {
    const double* const radius = radiusById_.data();
    ScanHalfShells([radius](int32_t i, int32_t j) { return radius[i] + radius[j]; });
  }
}

template <class ContactDistance>
void IndependentCellList::ScanHalfShells(ContactDistance&& contactOf) {
  if (written_.size() < 4 * n_ + 64) written_.resize(4 * n_ + 64);
  std::size_t found = 0;
  const int32_t* const start = cellStart_.data();
  const double* const x = x_.data();
  const double* const y = y_.data();
  const int32_t* const id = id_.data();
  const int32_t* const cellOf = cell_.data();
  const int32_t perAxis = perAxis_;
  const auto n = static_cast<int32_t>(n_);
  // Disc by disc rather than cell by cell: a dilute gas's many empty cells cost a guessed
  // branch each (tuned: 1.15 to 1.25x faster a step at 350 to 10^5 discs).
  for (int32_t a = 0; a < n; ++a) {
    const int32_t c = cellOf[a];
    const int32_t cy = c / perAxis;
    const int32_t cx = c - cy * perAxis;
    const int32_t sameEnd = start[cx + 1 < perAxis ? c + 2 : c + 1];
    int32_t aboveBegin = 0;
    int32_t aboveEnd = 0;
    if (cy + 1 < perAxis) {
      aboveBegin = start[c + perAxis - (cx > 0 ? 1 : 0)];
      aboveEnd = start[c + perAxis + (cx + 1 < perAxis ? 2 : 1)];
    }
    // Room for every pair of the runs to be in contact.
    const auto most = static_cast<std::size_t>(sameEnd - a + aboveEnd - aboveBegin);
    if (found + most > written_.size()) written_.resize(2 * (found + most));
    uint64_t* const out = written_.data();
    const double xa = x[a];
    const double ya = y[a];
    const int32_t ia = id[a];
    // The plain loop's test with its comparisons combined without branches (the same
    // outcome for every finite centre).
    const auto test = [&](int32_t b) {
      const int32_t ib = id[b];
      const double s = contactOf(ia, ib);
      const double dx = x[b] - xa;
      const double dy = y[b] - ya;
      const bool touching =
          (std::fabs(dx) <= s) & (std::fabs(dy) <= s) & (dx * dx + dy * dy <= s * s);
      out[found] = ia < ib ? KeyOf(ia, ib) : KeyOf(ib, ia);
      found += static_cast<std::size_t>(touching);
    };
    for (int32_t b = a + 1; b < sameEnd; ++b) test(b);
    for (int32_t b = aboveBegin; b < aboveEnd; ++b) test(b);
  }
  contacts_.assign(written_.begin(), written_.begin() + static_cast<std::ptrdiff_t>(found));
}

// LSD radix sort on the keys packed into 2·log2(n) bits, 11 bits a pass, where a comparison
// sort guesses wrong at every other comparison.
void IndependentCellList::SortKeys() {
  if (contacts_.size() < 256) {
    std::sort(contacts_.begin(), contacts_.end());
    return;
  }
  int bits = 1;
  while ((std::size_t{1} << bits) < n_) ++bits;
  for (uint64_t& k : contacts_) k = ((k >> 32) << bits) | (k & 0xffffffffu);
  constexpr int kDigit = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
  scratch_.resize(contacts_.size());
  std::array<uint32_t, kBuckets> count{};
  for (int shift = 0; shift < 2 * bits; shift += kDigit) {
    count.fill(0);
    for (const uint64_t k : contacts_) ++count[(k >> shift) & (kBuckets - 1)];
    uint32_t sum = 0;
    for (uint32_t& c : count) {
      const uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (const uint64_t k : contacts_) scratch_[count[(k >> shift) & (kBuckets - 1)]++] = k;
    contacts_.swap(scratch_);
  }
  const uint64_t low = (uint64_t{1} << bits) - 1;
  for (uint64_t& k : contacts_) k = ((k >> bits) << 32) | (k & low);
}

// A pair in contact now and not at the previous pass has just begun its contact: the plain
// loop's exchange, in (i, j) order as the loop meets it.
void IndependentCellList::ResolveNewContacts() {
  std::size_t b = 0;
  for (const uint64_t key : contacts_) {
    while (b < previous_.size() && previous_[b] < key) ++b;
    if (b < previous_.size() && previous_[b] == key) continue;
    const auto i = static_cast<std::size_t>(key >> 32);
    const auto j = static_cast<std::size_t>(key & 0xffffffffu);
    const auto a = static_cast<std::size_t>(slotOf_[i]);
    const auto d = static_cast<std::size_t>(slotOf_[j]);
    if (i == 0) ++recorded_;
    const double dx = x_[d] - x_[a];
    const double dy = y_[d] - y_[a];
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist == 0) continue;
    const double nx = dx / dist;
    const double ny = dy / dist;
    const double an = vx_[a] * nx + vy_[a] * ny;
    const double at = -vx_[a] * ny + vy_[a] * nx;
    const double bn = vx_[d] * nx + vy_[d] * ny;
    const double bt = -vx_[d] * ny + vy_[d] * nx;
    vx_[a] = bn * nx - at * ny;
    vy_[a] = bn * ny + at * nx;
    vx_[d] = an * nx - bt * ny;
    vy_[d] = an * ny + bt * nx;
  }
  previous_.swap(contacts_);
}

// A wall touches only its own disc, and every pair of that disc comes before its walls in the
// plain loop, so the walls follow all pairs. Each test acts on the near side of its wall.
void IndependentCellList::Walls() {
  for (std::size_t k = 0; k < n_; ++k) {
    const double r = radiusById_[static_cast<std::size_t>(id_[k])];
    const std::size_t tracer = id_[k] == 0 ? 1 : 0;
    if (x_[k] + 1 < r) {
      recorded_ += vx_[k] < 0 ? tracer : 0;
      vx_[k] = std::fabs(vx_[k]);
    }
    if (x_[k] - 1 > -r) {
      recorded_ += vx_[k] > 0 ? tracer : 0;
      vx_[k] = -std::fabs(vx_[k]);
    }
    if (y_[k] + 1 < r) {
      recorded_ += vy_[k] < 0 ? tracer : 0;
      vy_[k] = std::fabs(vy_[k]);
    }
    if (y_[k] - 1 > -r) {
      recorded_ += vy_[k] > 0 ? tracer : 0;
      vy_[k] = -std::fabs(vy_[k]);
    }
  }
}

void IndependentCellList::Pass() {
  SortIntoCells();
  FindContacts();
  SortKeys();
  ResolveNewContacts();
  Walls();
}

void IndependentCellList::Move(double dt) {
  Bin<true>(dt);
  binned_ = true;
}

std::vector<Particle> IndependentCellList::Discs() const {
  std::vector<Particle> discs;
  discs.reserve(n_);
  for (std::size_t i = 0; i < n_; ++i) {
    const auto k = static_cast<std::size_t>(slotOf_[i]);
    discs.emplace_back(Vector{x_[k], y_[k]}, vx_[k], vy_[k], radiusById_[i],
                       static_cast<int32_t>(i));
  }
  return discs;
}
