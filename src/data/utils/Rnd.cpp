/*
 * Derives every result from one uniform draw per call, compared with a chance, scaled to a range
 * or set against running weight totals.
 */
#include "data/utils/Rnd.hpp"

#include <cmath>
#include <stdexcept>

#include "data/db/engine/Values.hpp"
#include "runtime/Random.hpp"

namespace korvelo::utils {

Rnd::Rnd(unsigned /*seed*/) {
    throw std::logic_error("the Rnd class cannot be instantiated");
}

double Rnd::random() {
    return rt::random01();
}

double Rnd::float_(double min, double max) {
    // Only one bound was given, so it becomes the upper one: float_(5) draws from 0 up to 5. The
    // upper bound must be taken before min is cleared.
    if (std::isnan(max)) {
        max = min;
        min = 0;
    }
    const double r = random() * (max - min) + min;
    // With the source's largest values the sum rounds up to `max` itself
    // (0.9999999999999999 × 2000 + 3000 gives 5000): keep it below `max`.
    if (min < max && r >= max) return std::nextafter(max, min);
    return r;
}

std::int32_t Rnd::integer(double min, double max) {
    // The upper bound stays excluded after the floor: integer(50, 100) gives 50 to 99.
    return db::toInt32(std::floor(float_(min, max)));
}

bool Rnd::boolean(double chance) {
    // As the draw is below 1 and may be 0, a chance of 1 always succeeds and a chance of 0 never
    // does.
    return random() < chance;
}

int Rnd::sign(double chance) {
    return random() < chance ? 1 : -1;
}

int Rnd::bit(double chance) {
    return random() < chance ? 1 : 0;
}

std::int32_t Rnd::randomIndexByWeights(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    const double r = random() * total;
    double running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // The strict comparison keeps a zero weight from being picked: with {1, 0, 3} and r = 1
        // the result is 2.
        if (running > r) return static_cast<std::int32_t>(i);
    }
    return static_cast<std::int32_t>(weights.size()) - 1;
}

}  // namespace korvelo::utils
