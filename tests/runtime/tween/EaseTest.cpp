/*
 * Checks the easing curves as plain functions from progress to eased value, with no clock or
 * tween. A table pairs each curve with hand-computed samples, and one loop tests both ends and the
 * samples. A second test covers the default curve, equality and lookup by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/tween/Ease.hpp"

using rt::Ease;

namespace {

struct EaseCase {
    std::string label;
    Ease ease;
    // Pairs of progress and expected eased value.
    std::vector<std::pair<double, double>> points;
};

}  // namespace

TEST(Eases, ValuesAtSamplePoints) {
    // The samples fall where the formulas give simple numbers: expoOut at 0.1 is 1 - 2^-1 = 0.5,
    // and bounceOut at 0.2 is 7.5625 * 0.04 = 0.3025.
    const std::vector<EaseCase> cases = {
        {"linear", Ease::linear(), {{0.25, 0.25}, {0.8, 0.8}}},
        {"quadIn", Ease::quadIn(), {{0.5, 0.25}, {0.9, 0.81}}},
        {"quadOut", Ease::quadOut(), {{0.25, 0.4375}, {0.5, 0.75}}},
        {"quadInOut", Ease::quadInOut(), {{0.25, 0.125}, {0.5, 0.5}, {0.75, 0.875}}},
        {"sineOut", Ease::sineOut(), {{0.5, std::sqrt(0.5)}, {1.0 / 3.0, 0.5}}},
        {"expoOut", Ease::expoOut(), {{0.1, 0.5}, {0.5, 0.96875}}},
        {"expoInOut", Ease::expoInOut(), {{0.25, 0.015625}, {0.5, 0.5}, {0.75, 0.984375}}},
        // Period 0.3, amplitude 1: the first overshoot peaks at 1.25 at t = 0.1.
        {"elasticOut(1, 0.3)", Ease::elasticOut(1.0, 0.3), {{0.1, 1.25}}},
        // Amplitudes below 1 count as 1; period 0.5 crests at t = 0.25.
        {"elasticOut(0.8, 0.5)", Ease::elasticOut(0.8, 0.5), {{0.25, 1.0 + std::pow(2.0, -2.5)}}},
        {"bounceOut", Ease::bounceOut(), {{0.2, 0.3025}, {0.5, 0.765625}, {0.9, 0.988125}}},
    };
    for (const auto& c : cases) {
        // The ends need their own check because the bare exponential misses them: 2^(20t - 10) / 2
        // gives about 0.0005 at 0, yet expoInOut must return exactly 0 there.
        EXPECT_DOUBLE_EQ(c.ease(0.0), 0.0) << c.label;
        EXPECT_NEAR(c.ease(1.0), 1.0, 1e-12) << c.label;
        for (auto [t, want] : c.points) EXPECT_NEAR(c.ease(t), want, 1e-9) << c.label << " at " << t;
    }
}

TEST(Eases, DefaultIsQuadraticOutAndNamesResolve) {
    EXPECT_EQ(Ease(), Ease::quadOut());
    EXPECT_DOUBLE_EQ(Ease()(0.5), 0.75);
    for (const char* name :
         {"linear", "quadIn", "quadOut", "quadInOut", "sineOut", "expoOut", "expoInOut", "elasticOut", "bounceOut"}) {
        auto e = Ease::byName(name);
        ASSERT_TRUE(e.has_value()) << name;
        EXPECT_NEAR((*e)(1.0), 1.0, 1e-12) << name;
    }
    EXPECT_EQ(*Ease::byName("expoInOut"), Ease::expoInOut());
    // An unknown or empty name yields an empty optional instead of falling back to the default
    // curve, so callers must test the result.
    EXPECT_FALSE(Ease::byName("Quad.easeOut").has_value());
    EXPECT_FALSE(Ease::byName("").has_value());
}
