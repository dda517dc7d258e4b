// The event loop of the exact gas: predicting, invalidating and handling its events.
//
// Each disc keeps three predictions, its soonest pair event, its next wall and its next cell
// crossing, and the queue holds the soonest of the three. That is enough: a disc's wall and
// crossing change only with its velocity, when all three are predicted again; its pair event
// can go stale when the partner collides first, and is then found stale at its time, which no
// other event of the disc comes before, and the disc's pairs are predicted again. Every pair
// that will meet is near (in neighbouring cells) from the moment one of its discs last changed
// velocity or crossed into the other's neighbourhood, and that disc kept it or a sooner event.
// Most crossings (those of slow discs) are not queued but kept in a calendar of buckets and
// handled a bucket at a time, a little early or late: the cells are wider than the contact
// distance, and that slack keeps two discs in contact in neighbouring cells all the same.
#include "model/exact/EventDrivenGas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "model/ContactFlags.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Of the cells' slack, the farthest a slow disc moves in one bucket's time (see bucketWidth_):
// it can be listed as much as two buckets away from its crossing, and two discs' lags must
// stay below the slack.
constexpr double kLagShare = 0.22;
// Slow discs are those at most this many times the rms speed along each axis: nearly all.
constexpr double kSlowOfRms = 3;
constexpr std::size_t kBuckets = 1024;
// How many crossings ahead of the one being handled a bucket asks for its discs' lines.
constexpr std::size_t kPrefetchAhead = 8;
// Beyond this many buckets a crossing is never (a disc all but at rest).
constexpr double kFarthestBucket = 1e15;

// Delay, seconds, until a disc at coordinate u moving at w reaches the line at `target`
// (never when it does not move); a line already passed is reached at once.
double DelayTo(double target, double u, double w) {
  if (w == 0) return kNever;
  return std::max(0.0, (target - u) / w);
}

// The same delay for a disc moving, by the inverse of its speed along the axis; a crossing is
// timed by it and not by a quotient, since it need only come within the cells' slack of the
// line. A speed too small for a float moves never (an infinite inverse).
double DelayAt(double target, double u, float inverseW) {
  return std::max(0.0, (target - u) * static_cast<double>(inverseW));
}

}  // namespace

EventDrivenGas::EventDrivenGas(std::vector<Particle>& discs,
                               const std::vector<uint64_t>& overlapping)
    : discs_(&discs),
      cells_(2 * discs.front().radius, static_cast<int32_t>(discs.size())),
      queue_(static_cast<int32_t>(discs.size())),
      overlapping_(overlapping.begin(), overlapping.end()),
      contact_(2 * discs.front().radius) {
  Plan none{};
  none.pair.time = none.wallTime = none.cellTime = kNever;
  plans_.assign(discs.size(), none);
  const auto n = static_cast<int32_t>(discs.size());
  const double slack = cells_.Width() - contact_;
  double squares = 0;
  for (const Particle& p : discs) squares += VecSqrLen(p.vel);
  const double rms = std::sqrt(squares / n);
  if (slack > 0 && rms > 0) {
    slowSpeed_ = kSlowOfRms * rms;
    bucketWidth_ = kLagShare * slack / slowSpeed_;
    bucketsPerSecond_ = 1 / bucketWidth_;
    buckets_.resize(kBuckets);
  }
  motion_.reserve(discs.size());
  for (const Particle& p : discs)
    motion_.push_back(Motion{p.pos.x, p.pos.y, p.vel.x, p.vel.y, 0, 0, -1});
  for (int32_t i = 0; i < n; ++i) {
    assert(Disc(i).index == i && Disc(i).radius == discs.front().radius);
    cells_.Insert(i, cells_.CellOf(Disc(i).pos.x), cells_.CellOf(Disc(i).pos.y));
  }
  for (int32_t i = 0; i < n; ++i) {
    // Each pair once, kept by both discs.
    cells_.ForEachNear(i, [this, i](int32_t j) {
      if (j <= i) return;
      const GasEvent e = PredictPair(i, j);
      Offer(i, e);
      Offer(j, e);
    });
    PredictWall(i);
    KeepInverseVelocity(i);
    PredictCell(i);
  }
  for (int32_t i = 0; i < n; ++i) Requeue(i);
}

EventDrivenGas::EventDrivenGas(DiscList& discs, const std::vector<uint64_t>& overlapping)
    : EventDrivenGas(discs.Items(), overlapping) {
  list_ = &discs;
}

EventDrivenGas::~EventDrivenGas() {
  if (list_ != nullptr) list_->Items();  // written from the gas, if lent
}

void EventDrivenGas::WriteDiscs(std::vector<Particle>& discs) const {
  for (int32_t i = 0; i < static_cast<int32_t>(discs.size()); ++i) {
    Particle& p = discs[static_cast<std::size_t>(i)];
    p.pos = PositionAt(i, now_);
    p.vel = Vector{Hot(i).vx, Hot(i).vy};
  }
}

void EventDrivenGas::WriteFirst(Particle& disc) const {
  disc.pos = PositionAt(0, now_);
  disc.vel = Vector{Hot(0).vx, Hot(0).vy};
}

Vector EventDrivenGas::PositionAt(int32_t i, double t) const {
  const Motion& m = Hot(i);
  const double dt = t - m.since;
  return Vector{m.x + dt * m.vx, m.y + dt * m.vy};
}

void EventDrivenGas::BringTo(int32_t i, double t) {
  const Vector at = PositionAt(i, t);
  Motion& m = Hot(i);
  m.x = at.x;
  m.y = at.y;
  m.since = t;
}

void EventDrivenGas::WriteBack(int32_t i) {
  const Motion& m = Hot(i);
  Particle& p = Disc(i);
  p.pos = PositionAt(i, now_);
  p.vel = Vector{m.vx, m.vy};
}

void EventDrivenGas::AdvanceTo(double until) {
  assert(until >= now_);
  // A watcher of the events reads the discs as they were written: those of each event at its
  // time, the others at the last AdvanceTo's end.
  if (list_ != nullptr && onEvent) list_->Items();
  for (;;) {
    const double first = queue_.Empty() ? kNever : queue_.First().time;
    if (!buckets_.empty() &&
        static_cast<double>(nextBucket_) * bucketWidth_ <= std::min(first, until)) {
      HandleNextBucket();
      continue;
    }
    if (first > until) break;
    const int32_t owner = queue_.FirstSlot();
    const GasEvent e = queue_.First();
    if (!Due(e)) {
      // Only a pair event goes stale; no event of the owner comes before its time.
      ++counts_.staleEvents;
      PredictPairs(owner);
      Requeue(owner);
      continue;
    }
    now_ = e.time;
    Handle(e, owner);
  }
  now_ = until;
  // Only the disc list is brought to `until`: the loop's own state stays at each disc's last
  // event, so that a prediction never depends on where the steps fall (see PredictPair).
  if (list_ != nullptr) {
    list_->Lend(this);
    return;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(discs_->size()); ++i) WriteBack(i);
}

bool EventDrivenGas::Due(const GasEvent& e) const {
  if (Hot(e.a).count != e.countA) return false;
  if (e.kind == EventKind::kDisc) return Hot(e.b).count == e.countB;
  // Both discs may keep the same parting; it is due until the first of them has met it.
  if (e.kind == EventKind::kApart) {
    return Hot(e.b).count == e.countB && overlapping_.count(ContactFlags::Key(e.a, e.b)) != 0;
  }
  return true;
}

void EventDrivenGas::Handle(const GasEvent& e, int32_t owner) {
  ++counts_.events;
  switch (e.kind) {
    case EventKind::kDisc:
      Collide(e.a, e.b);
      break;
    case EventKind::kWall:
      Bounce(e.a, e.b);
      break;
    case EventKind::kCell:
      Cross(e.a, e.b, true);
      break;
    case EventKind::kApart:
      // Velocities are unchanged and the pair now separates; only the disc whose pair event
      // this was needs another.
      overlapping_.erase(ContactFlags::Key(e.a, e.b));
      parted_.insert(ContactFlags::Key(e.a, e.b));
      PredictPairs(owner);
      Requeue(owner);
      break;
  }
  if (onEvent) {
    WriteBack(e.a);
    if (e.kind == EventKind::kDisc || e.kind == EventKind::kApart) WriteBack(e.b);
    onEvent(e);
  }
}

// Equal masses: the normal components of the two velocities change places, the tangential
// ones stay. Adding and subtracting one difference keeps the total momentum to rounding.
void EventDrivenGas::Collide(int32_t a, int32_t b) {
  BringTo(a, now_);
  BringTo(b, now_);
  Motion& p = Hot(a);
  Motion& q = Hot(b);
  const Vector d{q.x - p.x, q.y - p.y};
  const double length = VecLen(d);
  if (length > 0) {  // coincident centres leave the line of centres undefined
    const double nx = d.x / length;
    const double ny = d.y / length;
    const double exchange = (q.vx - p.vx) * nx + (q.vy - p.vy) * ny;
    p.vx = p.vx + exchange * nx;
    p.vy = p.vy + exchange * ny;
    q.vx = q.vx - exchange * nx;
    q.vy = q.vy - exchange * ny;
  }
  ++counts_.discCollisions;
  if (Disc(a).isTracer) Disc(a).AddTrajectoryPoint(Vector{p.x, p.y}, PathPoint::kDisc);
  if (Disc(b).isTracer) Disc(b).AddTrajectoryPoint(Vector{q.x, q.y}, PathPoint::kDisc);
  ++Hot(a).count;
  ++Hot(b).count;
  Hot(a).lastPartner = b;
  Hot(b).lastPartner = a;
  Predict(a);
  Predict(b);
}

void EventDrivenGas::Bounce(int32_t a, int32_t wall) {
  BringTo(a, now_);
  Motion& p = Hot(a);
  switch (wall) {
    case kLeftWall:
      p.vx = std::fabs(p.vx);
      break;
    case kRightWall:
      p.vx = -std::fabs(p.vx);
      break;
    case kBottomWall:
      p.vy = std::fabs(p.vy);
      break;
    default:
      p.vy = -std::fabs(p.vy);
      break;
  }
  ++counts_.wallBounces;
  if (Disc(a).isTracer) Disc(a).AddTrajectoryPoint(Vector{p.x, p.y}, PathPoint::kWall);
  ++Hot(a).count;
  Hot(a).lastPartner = -1;
  Predict(a);
}

// The disc's motion keeps its base, the time of its last change of velocity: a crossing is not
// an event of the disc's motion, and a base moved here would change the digits of every later
// prediction of its pairs.
void EventDrivenGas::Cross(int32_t a, int32_t direction, bool queued) {
  int32_t column = cells_.ColumnOfDisc(a);
  int32_t row = cells_.RowOfDisc(a);
  switch (direction) {
    case kLeftWall:
      --column;
      break;
    case kRightWall:
      ++column;
      break;
    case kBottomWall:
      --row;
      break;
    default:
      ++row;
      break;
  }
  cells_.Move(a, column, row);
  ++counts_.cellCrossings;
  // The velocity is unchanged, so every prediction of the disc stays true and its counter
  // stays; only the discs of the cells that have just become neighbours are new to it. (A pair
  // predicted earlier and no longer near still meets when both keep their velocities.)
  bool sooner = false;
  cells_.ForEachNewlyNear(a, direction, [this, a, &sooner](int32_t j) {
    sooner = Offer(a, PredictPair(a, j)) || sooner;
  });
  PredictCell(a);
  // A slow disc's slot holds its pair or wall event, changed only by a sooner pair.
  if (queued || sooner) Requeue(a);
}

// A product rather than a quotient: the bucket need not be exact, only the same on every run.
// Times are never negative, so the conversion's truncation is the floor.
// Inline into PredictCell, its one caller, which runs at every crossing.
__attribute__((always_inline)) inline void EventDrivenGas::Schedule(double time, int32_t disc) {
  const double at = time * bucketsPerSecond_;
  if (!(at < kFarthestBucket)) return;
  const int64_t bucket = std::max(nextBucket_, static_cast<int64_t>(at));
  buckets_[static_cast<std::size_t>(bucket) % kBuckets].push_back(
      Crossing{bucket, disc, Hot(disc).count});
}

// The crossings a move schedules in this same bucket (a disc at a corner, or one turned back)
// join its end and are handled in this round; those of a later round of the ring stay. onEvent
// sees such a crossing at Now(), when the disc is moved, not at its centre's crossing.
void EventDrivenGas::HandleNextBucket() {
  const int64_t bucket = nextBucket_;
  std::vector<Crossing>& due = buckets_[static_cast<std::size_t>(bucket) % kBuckets];
  std::size_t kept = 0;
  for (std::size_t k = 0; k < due.size(); ++k) {
    // A bucket's discs lie all over the gas's arrays, which outgrow the caches in a large gas:
    // ask for a later one's while this one is moved.
    if (k + kPrefetchAhead < due.size()) {
      const int32_t later = due[k + kPrefetchAhead].disc;
      __builtin_prefetch(&Hot(later));
      __builtin_prefetch(&plans_[static_cast<std::size_t>(later)]);
      cells_.Prefetch(later);
    }
    const Crossing c = due[k];
    if (c.bucket > bucket) {
      due[kept++] = c;
      continue;
    }
    if (Hot(c.disc).count != c.count) continue;  // its velocity has changed since
    ++counts_.events;
    const int32_t direction = plans_[static_cast<std::size_t>(c.disc)].cellDirection;
    Cross(c.disc, direction, false);
    if (onEvent) {
      WriteBack(c.disc);
      onEvent(GasEvent{now_, c.disc, direction, EventKind::kCell, c.count, 0});
    }
  }
  due.resize(kept);
  ++nextBucket_;
}

void EventDrivenGas::Predict(int32_t i) {
  PredictPairs(i);
  PredictWall(i);
  KeepInverseVelocity(i);
  PredictCell(i);
  Requeue(i);
}

void EventDrivenGas::PredictPairs(int32_t i) {
  plans_[static_cast<std::size_t>(i)].pair.time = kNever;
  cells_.ForEachNear(i, [this, i](int32_t j) {
    if (j != i) Offer(i, PredictPair(i, j));
  });
}

bool EventDrivenGas::Offer(int32_t i, const GasEvent& e) {
  GasEvent& kept = plans_[static_cast<std::size_t>(i)].pair;
  if (!(e.time < kNever && EventBefore(e, kept))) return false;
  kept = e;
  return true;
}

void EventDrivenGas::Requeue(int32_t i) {
  const Plan& plan = plans_[static_cast<std::size_t>(i)];
  const uint32_t count = Hot(i).count;
  const GasEvent wall{plan.wallTime, i, plan.wall, EventKind::kWall, count, 0};
  const GasEvent cell{plan.cellTime, i, plan.cellDirection, EventKind::kCell, count, 0};
  const GasEvent* soonest = &plan.pair;
  if (EventBefore(wall, *soonest)) soonest = &wall;
  if (EventBefore(cell, *soonest)) soonest = &cell;
  if (soonest->time < kNever) {
    queue_.Set(i, *soonest);
  } else {
    queue_.Clear(i);
  }
}

// Relative motion dr + dv s of the pair from time t0 on meets |dr + dv s| = contact at the
// smaller root of |dv|^2 s^2 + 2 b s + c = 0, b = dr.dv, c = |dr|^2 - contact^2, written as
// c / (-b + sqrt(b^2 - |dv|^2 c)) to keep its digits when the discs are nearly touching.
// t0 is the later of the two discs' last events, not Now(): the predicted time is then a
// function of the pair's motion alone, bit for bit the same whenever and however often the
// pair is asked, so that the order in which the queue asks cannot change a run.
// Inlined into its three loops: it is most of the work of a crossing in a dilute gas, and a call
// returned its event through memory.
// Asked from either disc's side it is the same to the last bit: swapping the two negates dr and
// dv exactly and leaves b, |dv|^2 and c as they were. So a loop keeps its own disc's motion in
// registers and reads only the other's.
__attribute__((always_inline)) inline GasEvent EventDrivenGas::PredictPair(int32_t self,
                                                                           int32_t other) const {
  const Motion& p = Hot(self);
  const Motion& q = Hot(other);
  const bool inOrder = self < other;
  const int32_t i = inOrder ? self : other;
  const int32_t j = inOrder ? other : self;
  GasEvent e{
      kNever, i, j, EventKind::kDisc, inOrder ? p.count : q.count, inOrder ? q.count : p.count};
  const double t0 = std::max(p.since, q.since);
  const double dt0p = t0 - p.since;
  const double dt0q = t0 - q.since;
  const Vector pi{p.x + dt0p * p.vx, p.y + dt0p * p.vy};
  const Vector pj{q.x + dt0q * q.vx, q.y + dt0q * q.vy};
  const Vector dr = VecSub(pj, pi);
  const Vector dv{q.vx - p.vx, q.vy - p.vy};
  const double b = dr.x * dv.x + dr.y * dv.y;
  const double v2 = VecSqrLen(dv);
  const double c = VecSqrLen(dr) - contact_ * contact_;
  const double discriminant = b * b - v2 * c;
  if (!overlapping_.empty() && overlapping_.count(ContactFlags::Key(i, j)) != 0) {
    e.kind = EventKind::kApart;
    if (v2 != 0) {  // else they stay overlapping for ever
      e.time =
          std::max(now_, t0 + std::max(0.0, (-b + std::sqrt(std::max(0.0, discriminant))) / v2));
    }
    return e;
  }
  if (b >= 0 || discriminant < 0) return e;  // receding, or passing each other
  // A pair that has not changed since it collided is separating; asking it again could only
  // let rounding find a second contact at the same instant.
  if (p.lastPartner == other && q.lastPartner == self) return e;
  // A pair of the start that overlaps at t0 and has parted since: both roots lie in the past.
  if (c < 0 && !parted_.empty() && parted_.count(ContactFlags::Key(i, j)) != 0) return e;
  e.time = std::max(now_, t0 + std::max(0.0, c / (-b + std::sqrt(discriminant))));
  return e;
}

// `e` at the sooner of the crossings along x (after dx) and along y (after dy), naming the side
// it is crossed towards; on a tie the x crossing comes first.
GasEvent EventDrivenGas::EarlierAxis(GasEvent e, double from, double dx, double dy, Vector vel) {
  if (dx <= dy) {
    e.time = from + dx;
    e.b = vel.x > 0 ? kRightWall : kLeftWall;
  } else {
    e.time = from + dy;
    e.b = vel.y > 0 ? kTopWall : kBottomWall;
  }
  return e;
}

void EventDrivenGas::PredictWall(int32_t i) {
  const Motion& p = Hot(i);
  const Vector vel{p.vx, p.vy};
  const Vector at = PositionAt(i, now_);
  const double reach = 1 - 0.5 * contact_;
  const double dx = DelayTo(vel.x > 0 ? reach : -reach, at.x, vel.x);
  const double dy = DelayTo(vel.y > 0 ? reach : -reach, at.y, vel.y);
  GasEvent e{kNever, i, 0, EventKind::kWall, Hot(i).count, 0};
  // At a corner both walls are met at the same instant: the x wall first, then at once the y.
  if (dx != kNever || dy != kNever) e = EarlierAxis(e, now_, dx, dy, vel);
  Plan& plan = plans_[static_cast<std::size_t>(i)];
  plan.wallTime = e.time;
  plan.wall = e.b;
}

void EventDrivenGas::KeepInverseVelocity(int32_t i) {
  const Motion& m = Hot(i);
  Plan& plan = plans_[static_cast<std::size_t>(i)];
  plan.inverseVx = 1.0F / static_cast<float>(m.vx);
  plan.inverseVy = 1.0F / static_cast<float>(m.vy);
}

// A slow disc's crossing is timed from its motion's base rather than from now, since it may
// be moved between cells before or after Now(); a disc already beyond its cell's edge crosses
// at once.
// Inline into its callers: a crossing and each change of velocity ask it.
__attribute__((always_inline)) inline void EventDrivenGas::PredictCell(int32_t i) {
  const Motion& m = Hot(i);
  const Vector vel{m.vx, m.vy};
  const bool slow = std::max(std::fabs(vel.x), std::fabs(vel.y)) <= slowSpeed_;
  const double from = slow ? m.since : now_;
  const Vector at = PositionAt(i, from);
  const int32_t column = cells_.ColumnOfDisc(i);
  const int32_t row = cells_.RowOfDisc(i);
  const int32_t last = cells_.Side() - 1;
  Plan& plan = plans_[static_cast<std::size_t>(i)];
  double dx = kNever;
  double dy = kNever;
  if (vel.x > 0 && column < last) dx = DelayAt(cells_.EdgeOf(column + 1), at.x, plan.inverseVx);
  if (vel.x < 0 && column > 0) dx = DelayAt(cells_.EdgeOf(column), at.x, plan.inverseVx);
  if (vel.y > 0 && row < last) dy = DelayAt(cells_.EdgeOf(row + 1), at.y, plan.inverseVy);
  if (vel.y < 0 && row > 0) dy = DelayAt(cells_.EdgeOf(row), at.y, plan.inverseVy);
  GasEvent e{kNever, i, 0, EventKind::kCell, Hot(i).count, 0};
  if (dx != kNever || dy != kNever) e = EarlierAxis(e, from, dx, dy, vel);
  plan.cellTime = kNever;
  plan.cellDirection = e.b;
  if (slow) {
    if (e.time < kNever) Schedule(e.time, i);
    return;
  }
  plan.cellTime = e.time;
}
