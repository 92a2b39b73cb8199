#pragma once
// A random source that plays back given numbers and counts its draws.
#include <stdexcept>
#include <vector>

#include "random_source.hpp"

namespace brennix::engine::fixtures {

class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> values = {}) : values_(std::move(values)) {}
  double next() override {
    ++draws_;
    if (values_.empty()) return 0.5;
    const double value = values_[position_ % values_.size()];
    ++position_;
    return value;
  }
  int draws() const { return draws_; }

 private:
  std::vector<double> values_;
  std::size_t position_ = 0;
  int draws_ = 0;
};

}  // namespace brennix::engine::fixtures
