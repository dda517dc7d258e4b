// An event-driven hard-disc gas written apart from the model, the yardstick the exact gas is
// measured by: a binary heap of predicted events with lazy invalidation, a cell list of
// intrusive linked lists, and cell crossings as events of their own.
#pragma once

#include <cstdint>
#include <vector>

// One disc's state; the box is [-1, 1]^2 and all discs share one radius.
struct PeerDisc {
  double x = 0;
  double y = 0;
  double vx = 0;
  double vy = 0;
};

// A collision or a bounce as the peer met it (cell crossings are left out: they depend on the
// cell size, not on the physics).
struct PeerCollision {
  double time = 0;  // simulated seconds
  int32_t a = 0;
  int32_t b = 0;  // the partner (> a), or -1 - wall (0 left, 1 right, 2 bottom, 3 top)
};

class IndependentEventGas {
 public:
  // Precondition: no two discs overlap and every centre is within 1 - radius of the middle.
  IndependentEventGas(const std::vector<PeerDisc>& discs, double radius);

  // Handles every event up to time t (>= the last t), then brings every disc to t.
  void AdvanceTo(double t);

  const std::vector<PeerDisc>& Discs() const { return discs_; }
  int64_t Events() const { return collisions_ + bounces_ + crossings_; }
  int64_t Collisions() const { return collisions_; }
  int64_t Bounces() const { return bounces_; }
  std::size_t QueueSize() const { return heap_.size(); }

  // When set, the first `logLimit` collisions and bounces are appended here.
  std::vector<PeerCollision>* log = nullptr;
  std::size_t logLimit = 0;

 private:
  enum Type : uint8_t { kPair, kWall, kCross };
  struct Event {
    double t;
    int32_t a;
    int32_t b;  // partner, wall or direction
    uint32_t countA;
    uint32_t countB;
    Type type;
  };
  struct Later {
    bool operator()(const Event& x, const Event& y) const { return x.t > y.t; }
  };

  void Move(int32_t i);  // to now_
  void PredictAll(int32_t i, int32_t skip);
  void PredictPair(int32_t i, int32_t j);
  void PredictWall(int32_t i);
  void PredictCell(int32_t i);
  void PredictCellsBeyond(int32_t i, int32_t direction);
  void Link(int32_t i, int32_t cell);
  void Unlink(int32_t i);
  void Purge();
  void Note(double t, int32_t a, int32_t b);

  std::vector<PeerDisc> discs_;
  std::vector<double> since_;
  std::vector<uint32_t> count_;
  std::vector<int32_t> cellOf_, head_, next_, prev_;
  int32_t side_ = 1;
  double width_ = 2;
  double radius_;
  double now_ = 0;
  std::vector<Event> heap_;  // a binary heap under Later, its first event first
  int64_t collisions_ = 0;
  int64_t bounces_ = 0;
  int64_t crossings_ = 0;
};
