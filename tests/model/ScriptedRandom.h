// A generator that hands out a fixed list of draws, then a constant.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "model/Random.h"

class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom(std::initializer_list<double> draws, double after = 0.5)
      : draws_(draws), after_(after) {}
  double NextUniform() override { return next_ < draws_.size() ? draws_[next_++] : after_; }
  std::size_t Taken() const { return next_; }

 private:
  std::vector<double> draws_;
  double after_;
  std::size_t next_ = 0;
};
