// The plain all-pairs loop in its simplest fast form, built at -O2 like a careful rewrite.
#include "IndependentPlainLoop.h"

#include <cmath>
#include <cstdint>

// Takes the discs through the steps in nested loops: each disc meets its partners of higher index,
// then its walls, and the centres move once all discs are done. A pair's flag carries contact over
// from the step before, so velocities are exchanged when contact begins and not again until the
// two have parted.
std::size_t RunIndependentPlainLoop(const std::vector<Particle>& discs, int steps, double dt) {
  const std::size_t n = discs.size();
  std::vector<double> x(n), y(n), vx(n), vy(n), r(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = discs[i].pos.x;
    y[i] = discs[i].pos.y;
    vx[i] = discs[i].vel.x;
    vy[i] = discs[i].vel.y;
    r[i] = discs[i].radius;
  }
  std::vector<uint8_t> flag(n * n, 0);
  std::size_t recorded = 0;
  for (int step = 0; step < steps; ++step) {
    for (std::size_t i = 0; i < n; ++i) {
      uint8_t* const row = &flag[i * n];
      for (std::size_t j = i + 1; j < n; ++j) {
        const double s = r[i] + r[j];
        const double dx = x[j] - x[i];
        const double dy = y[j] - y[i];
        if (std::fabs(dx) > s || std::fabs(dy) > s || dx * dx + dy * dy > s * s) {
          row[j] = 0;
          continue;
        }
        if (row[j] != 0) continue;
        row[j] = 1;
        if (i == 0) ++recorded;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Coincident centres have no normal to exchange along; the contact is still flagged and
        // recorded.
        if (d == 0) continue;
        const double nx = dx / d;
        const double ny = dy / d;
        const double an = vx[i] * nx + vy[i] * ny;
        const double at = -vx[i] * ny + vy[i] * nx;
        const double bn = vx[j] * nx + vy[j] * ny;
        const double bt = -vx[j] * ny + vy[j] * nx;
        // The normal components change places and the tangential ones stay: an = 1 and bn = 0
        // become 0 and 1.
        vx[i] = bn * nx - at * ny;
        vy[i] = bn * ny + at * nx;
        vx[j] = an * nx - bt * ny;
        vy[j] = an * ny + bt * nx;
      }
      const std::size_t tracer = i == 0 ? 1 : 0;
      if (x[i] + 1 < r[i]) {
        vx[i] = std::fabs(vx[i]);
        recorded += tracer;
      }
      if (x[i] - 1 > -r[i]) {
        vx[i] = -std::fabs(vx[i]);
        recorded += tracer;
      }
      if (y[i] + 1 < r[i]) {
        vy[i] = std::fabs(vy[i]);
        recorded += tracer;
      }
      if (y[i] - 1 > -r[i]) {
        vy[i] = -std::fabs(vy[i]);
        recorded += tracer;
      }
    }
    // A separate loop, so that every test of a step sees the same centres, while velocity changes
    // reach later pairs at once.
    for (std::size_t i = 0; i < n; ++i) {
      x[i] += dt * vx[i];
      y[i] += dt * vy[i];
    }
  }
  return recorded;
}
