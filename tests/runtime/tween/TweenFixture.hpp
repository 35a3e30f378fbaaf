#pragma once
// Shared fixture of the tween tests: a manual clock, a clean engine, and a
// small tweenable object.

#include <gtest/gtest.h>

#include <memory>

#include "runtime/Time.hpp"
#include "runtime/tween/Tween.hpp"

namespace tweentest {

struct Box {
    double x = 0;
    double y = 0;
    double alpha = 1;
    double scale = 1;
    bool visible = true;
};

inline void registerBox() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::TweenProperties::define<Box>("x", &Box::x);
    rt::TweenProperties::define<Box>("y", &Box::y);
    rt::TweenProperties::define<Box>("alpha", &Box::alpha);
    rt::TweenProperties::define<Box>("scale", &Box::scale);
    rt::TweenProperties::define<Box>("visible", &Box::visible);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::TweenEngine::instance().reset();
        registerBox();
    }
    void TearDown() override { rt::TweenEngine::instance().reset(); }

    /// Moves the clock to `ms` and runs one engine step.
    void at(double ms) {
        time.clock().set(ms);
        rt::TweenEngine::instance().update();
    }
    /// Steps the engine every `stepMs` up to `ms`.
    void run(double ms, double stepMs = 10) {
        for (double t = time.clock().nowMs() + stepMs; t < ms; t += stepMs) at(t);
        at(ms);
    }

    static std::shared_ptr<Box> box(double x = 0) {
        auto b = std::make_shared<Box>();
        b->x = x;
        return b;
    }

    rt::ManualTime time;
};

}  // namespace tweentest
