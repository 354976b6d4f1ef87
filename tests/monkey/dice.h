// Seeded choices.
#pragma once

#include <iterator>
#include <random>

namespace monkey {

class Dice {
 public:
  explicit Dice(unsigned seed) : engine_(seed) {}

  unsigned seed() { return engine_(); }
  int below(size_t limit) { return limit ? static_cast<int>(engine_() % limit) : 0; }
  // Both ends are included: between(3, 5) is 3 + below(3).
  int between(int low, int high) { return low + below(high - low + 1); }
  bool one_in(int times) { return below(times) == 0; }

  template <typename Range>
  const auto& pick(const Range& range) {
    // The range must not be empty, as there would be no element to refer to.
    return *std::next(std::begin(range), below(std::size(range)));
  }

  // Null when no element has a weight above zero.
  template <typename Range, typename Weight>
  auto pick(const Range& range, Weight weight_of) -> decltype(&*std::begin(range)) {
    decltype(&*std::begin(range)) chosen = nullptr;
    double total = 0;
    for (const auto& element : range) {
      const double weight = weight_of(element);
      total += weight;
      // Each element replaces the choice with the probability weight / total so far. With weights
      // 1 and 3, the second takes over in three of four cases, which leaves the first one quarter.
      if (engine_() / (std::mt19937::max() + 1.0) * total < weight) chosen = &element;
    }
    return chosen;
  }

 private:
  std::mt19937 engine_;
};

}  // namespace monkey
