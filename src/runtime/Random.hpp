#pragma once
// The one source of randomness: uniform reals in [0, 1). Unseeded in the game;
// tests seed it or replace it with a scripted sequence.

#include <cstdint>
#include <functional>
#include <vector>

namespace rt {

/// A uniform real in [0, 1) from the current source.
double random01();

/// Reseeds the built-in generator (and makes it the current source).
void seedRandom(std::uint64_t seed);

/// Replaces the source; the function must answer values in [0, 1).
/// An empty function restores the built-in generator.
void setRandomSource(std::function<double()> source);

/// While alive, random01() answers `values` in turn (cycling), then the
/// previous source is restored.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<double> values);
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

private:
    std::function<double()> previous_;
};

}  // namespace rt
