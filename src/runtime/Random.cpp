/*
 * Answers each request for a random number from a replaceable function when one is set, and
 * otherwise from a single generator created on first use.
 */
#include "runtime/Random.hpp"

#include <chrono>
#include <memory>
#include <random>

namespace rt {

namespace {

// splitmix64-seeded xoshiro256**: fast, good quality, deterministic per seed.
class Xoshiro {
public:
    explicit Xoshiro(std::uint64_t seed) { reseed(seed); }
    void reseed(std::uint64_t seed) {
        // The four words come from four different mixer inputs, so they cannot all be zero, a
        // state the generator would never leave. A seed of 0 therefore works too.
        for (auto& s : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // The top 53 bits fill a double's precision exactly; the largest result is 1 - 2^-53, so 1.0
    // is never reached.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    // k must be 1 to 63, since a shift by 64 is undefined.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4]{};
};

Xoshiro& generator() {
    static Xoshiro g(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                     std::random_device{}());
    return g;
}

std::function<double()>& source() {
    static std::function<double()> s;
    return s;
}

}  // namespace

double random01() {
    if (source()) return source()();
    return generator().uniform();
}

void seedRandom(std::uint64_t seed) {
    generator().reseed(seed);
    source() = nullptr;
}

void setRandomSource(std::function<double()> s) { source() = std::move(s); }

ScriptedRandom::ScriptedRandom(std::vector<double> values) : previous_(source()) {
    // Held by shared_ptr so that copies of the function advance one common position.
    auto seq = std::make_shared<std::vector<double>>(std::move(values));
    auto pos = std::make_shared<std::size_t>(0);
    source() = [seq, pos]() {
        if (seq->empty()) return 0.0;
        // The values 0.2 and 0.7 come back as 0.2, 0.7, 0.2 and so on.
        double v = (*seq)[*pos % seq->size()];
        ++*pos;
        return v;
    };
}

// Nested instances must end in reverse order of creation, or an older script would be put back.
ScriptedRandom::~ScriptedRandom() { source() = std::move(previous_); }

}  // namespace rt
