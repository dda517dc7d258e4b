// The plain collision pass over all pairs with a full N x N flag matrix: the reference that
// faster passes of CollisionModel must reproduce bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/CollisionModel.h"

class ReferenceModel {
 public:
  // farWalls: also fire the wall tests beyond a wall's reach (the two-sided |p.x - 1| < r),
  // which loses discs that jump over the band; kept to measure that fault.
  explicit ReferenceModel(std::vector<Particle> discs, bool twoSidedWalls = false)
      : discs(std::move(discs)), twoSided_(twoSidedWalls) {
    n_ = this->discs.size();
    flags.assign(n_ * n_, false);
  }

  bool Flag(std::size_t i, std::size_t j) const { return flags[i * n_ + j]; }

  void Update() {
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = i + 1; j < n_; ++j) Collide(discs[i], discs[j]);
      Walls(discs[i]);
    }
  }

  void Advance(double intervalMs) {
    const double dt = intervalMs / 1000;
    Update();
    for (Particle& p : discs) {
      p.pos.x = p.pos.x + dt * p.vel.x;
      p.pos.y = p.pos.y + dt * p.vel.y;
    }
  }

  std::vector<Particle> discs;
  std::vector<bool> flags;

 private:
  void Collide(Particle& a, Particle& b) {
    const double s = a.radius + b.radius;
    const double dx = b.pos.x - a.pos.x;
    const double dy = b.pos.y - a.pos.y;
    auto cell = flags[static_cast<std::size_t>(a.index) * n_ + static_cast<std::size_t>(b.index)];
    if (std::fabs(dx) > s || std::fabs(dy) > s || dx * dx + dy * dy > s * s) {
      cell = false;
      return;
    }
    if (cell) return;
    cell = true;
    if (a.isTracer) a.AddTrajectoryPoint(a.pos, PathPoint::kDisc);
    const double d = VecLen(VecSub(a.pos, b.pos));
    if (d == 0.0) return;
    const double nx = dx / d;
    const double ny = dy / d;
    const double an = a.vel.x * nx + a.vel.y * ny;
    const double at = -a.vel.x * ny + a.vel.y * nx;
    const double bn = b.vel.x * nx + b.vel.y * ny;
    const double bt = -b.vel.x * ny + b.vel.y * nx;
    a.vel = Vector{bn * nx - at * ny, bn * ny + at * nx};
    b.vel = Vector{an * nx - bt * ny, an * ny + bt * nx};
  }

  void Walls(Particle& p) const {
    const double r = p.radius;
    const bool w1 = twoSided_ ? std::fabs(p.pos.x + 1) < r : p.pos.x + 1 < r;
    if (w1) Reflect(p, p.vel.x, std::fabs(p.vel.x));
    const bool w2 = twoSided_ ? std::fabs(p.pos.x - 1) < r : p.pos.x - 1 > -r;
    if (w2) Reflect(p, p.vel.x, -std::fabs(p.vel.x));
    const bool w3 = twoSided_ ? std::fabs(p.pos.y + 1) < r : p.pos.y + 1 < r;
    if (w3) Reflect(p, p.vel.y, std::fabs(p.vel.y));
    const bool w4 = twoSided_ ? std::fabs(p.pos.y - 1) < r : p.pos.y - 1 > -r;
    if (w4) Reflect(p, p.vel.y, -std::fabs(p.vel.y));
  }

  // A point is recorded only when the component's sign actually turns: a disc that was already
  // moving away from the wall met nothing.
  static void Reflect(Particle& p, double& component, double value) {
    const bool turns = (component < 0 && value > 0) || (component > 0 && value < 0);
    component = value;
    if (turns && p.isTracer) p.AddTrajectoryPoint(p.pos, PathPoint::kWall);
  }

  std::size_t n_;
  bool twoSided_;
};
