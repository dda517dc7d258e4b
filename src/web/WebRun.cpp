// Copies of the run's state and histograms into the buffers the page reads.
#include "web/WebRun.h"

#include "run/RunDefaults.h"

// Members are initialised in the order of their declaration, so random_ must be declared before
// run_, which receives it.
WebRun::WebRun(uint64_t seed, int32_t N, double radius, double intervalLength, int32_t groupSize,
               double speed)
    : random_(seed), run_(N, radius, intervalLength, groupSize, speed, random_) {}

void WebRun::Advance(int32_t steps) {
  for (int32_t i = 0; i < steps; ++i) run_.Advance(kStepMs);
  // A negative count runs no step and must not lower the total.
  stepsDone_ += steps < 0 ? 0 : steps;
}

// Four numbers per disc, then two per trajectory point: 2 discs and 3 points give 14 numbers, the
// points starting at index 8. The next call overwrites the buffer.
const std::vector<double>& WebRun::CopyState() {
  state_.clear();
  for (const Particle& p : run_.model.discs) {
    state_.insert(state_.end(), {p.pos.x, p.pos.y, p.vel.x, p.vel.y});
  }
  for (const Vector& v : run_.Tracer().trajectory) state_.insert(state_.end(), {v.x, v.y});
  return state_;
}

const std::vector<int32_t>& WebRun::CountHistogram() {
  counts_.clear();
  const std::unique_ptr<BrokenLineList> lines = run_.BuildIntervals();
  // Without a tree the result stays empty; otherwise it holds key, value pairs.
  if (const CountTree* tree = run_.CountHistogram(lines.get())) {
    for (const auto& node : *tree)
      counts_.insert(counts_.end(), {node.data->key, node.data->value});
  }
  return counts_;
}

const std::vector<int32_t>& WebRun::LengthHistogram() {
  bins_.clear();
  const std::unique_ptr<LengthTree> lengths = run_.GroupLengths();
  if (const CountTree* tree = run_.BinLengths(lengths.get())) {
    for (const auto& node : *tree) bins_.insert(bins_.end(), {node.data->key, node.data->value});
  }
  return bins_;
}

const std::vector<double>& WebRun::GroupLengths() {
  lengths_.clear();
  const std::unique_ptr<LengthTree> tree = run_.GroupLengths();
  for (const auto& node : *tree) {
    // The lengths are unbinned here; the integer value becomes a double to share the array with
    // its key.
    lengths_.insert(lengths_.end(), {node.data->key, static_cast<double>(node.data->value)});
  }
  return lengths_;
}
