#pragma once
// Random numbers, Booleans, signs, bits and weighted indices, all drawn from
// the one uniform source rt::random01(). Static only.

#include <cstdint>
#include <limits>
#include <vector>

namespace korvelo::utils {

class Rnd {
  public:
    /// Always fails: "the Rnd class cannot be instantiated".
    explicit Rnd(unsigned seed = 0);

    /// The next number of the source, in [0, 1).
    static double random();
    /// Uniform from `min` (included) towards `max` (excluded); with no `max`
    /// (or NaN) the range is 0 to `min`. (`float` of the game's interface.)
    /// `max` is never reached, also when the sum rounds up to it.
    static double float_(double min, double max = std::numeric_limits<double>::quiet_NaN());
    /// The floor of float_ for the same arguments, as a 32-bit integer.
    static std::int32_t integer(double min, double max = std::numeric_limits<double>::quiet_NaN());
    /// True with probability `chance`.
    static bool boolean(double chance = 0.5);
    /// 1 with probability `chance`, else -1.
    static int sign(double chance = 0.5);
    /// 1 with probability `chance`, else 0.
    static int bit(double chance = 0.5);
    /// Position i with probability weight i / total; the last position when
    /// no weight qualifies (-1 for no weights).
    static std::int32_t randomIndexByWeights(const std::vector<double>& weights);
};

}  // namespace korvelo::utils
