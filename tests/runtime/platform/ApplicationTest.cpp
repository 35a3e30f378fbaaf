// What an application says about itself at the start of a run.

#include <gtest/gtest.h>

#include <string>

#include "runtime/Trace.hpp"
#include <SDL.h>

#include "runtime/platform/Application.hpp"

using namespace rt;

// A warning is due when SDL ended up on offscreen or dummy and the request does not name that
// driver. A null and an empty request both count as no request. Names compare without regard to
// case, so DUMMY covers dummy, and the request may be a list, so "x11,offscreen" covers offscreen.
TEST(Application, WarnsOnlyWhenSdlFellBackToADriverWithoutADisplay) {
    struct Case {
        const char* driver;
        const char* requested;
        bool warns;
    };
    for (const Case& c : {Case{"x11", nullptr, false}, Case{"wayland", "", false}, Case{"offscreen", nullptr, true},
                          Case{"offscreen", "", true}, Case{"dummy", nullptr, true}, Case{"offscreen", "x11", true},
                          Case{"offscreen", "offscreen", false}, Case{"dummy", "DUMMY", false},
                          Case{"offscreen", "x11,offscreen", false}, Case{nullptr, nullptr, false}}) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " / " + (c.requested ? c.requested : "(unset)"));
        const std::string warning = Application::noDisplayWarning(c.driver, c.requested);
        EXPECT_EQ(!warning.empty(), c.warns) << warning;
        if (c.warns) {
            // Each case that expects a warning has a driver, so c.driver is not null here.
            EXPECT_NE(warning.find(std::string("'") + c.driver + "'"), std::string::npos) << warning;
            EXPECT_NE(warning.find("DISPLAY"), std::string::npos) << warning;
        }
    }
}

TEST(Application, DescribesWhatRuns) {
    TraceCapture traces;
    Application::Options options;
    options.offscreen = true;
    options.width = 320;
    options.height = 200;
    EXPECT_EQ(Application::create(options)->describe(), "offscreen 320x200 (no window)");

    // Under the tests SDL_VIDEODRIVER asks for the dummy driver: a window on
    // it was asked for, so nothing is said about a missing display.
    options.offscreen = false;
    auto windowed = Application::create(options);
    // SDL returns a null name while no video driver is running, so the name is asked for only
    // after the windowed application exists.
    EXPECT_EQ(windowed->describe(), std::string("window 320x200 (video driver ") + SDL_GetCurrentVideoDriver() + ")");
    EXPECT_FALSE(traces.contains("no display")) << ::testing::PrintToString(traces.lines());
}

TEST(Application, ScreenDensityIsTheValueSetElseTheDisplaysElse96) {
    // The density is static and outlives each Application, so a value set earlier in the process
    // is cleared first. The last call of this test leaves it cleared again.
    Application::setDpi(0);
    {
        Application::Options options;
        options.offscreen = true;
        auto offscreen = Application::create(options);
        EXPECT_EQ(Application::dpi(), 96) << "no window: no display to ask";
    }
    Application::setDpi(160);
    EXPECT_EQ(Application::dpi(), 160);
    Application::setDpi(-3);
    EXPECT_EQ(Application::dpi(), 96) << "0 or less gives the screen's value back";
}

// Each axis is multiplied by output size over window size: 100 * 1440 / 960 gives 150 and 40 * 810
// / 540 gives 60. With a window size of 0 there is nothing to divide by, and the position comes
// back unchanged.
TEST(Application, MousePositionsScaleFromTheWindowToItsDrawingOutput) {
    struct Case {
        const char* what;
        double x, y;
        int windowW, windowH, outputW, outputH;
        double stageX, stageY;
    } const cases[] = {
        {"ordinary screen: the window's units are pixels", 480, 270, 960, 540, 960, 540, 480, 270},
        {"twice as dense: the corner of the window is the corner of the output", 960, 540, 960, 540, 1920, 1080,
         1920, 1080},
        {"one and a half times", 100, 40, 960, 540, 1440, 810, 150, 60},
        {"no window size known yet: positions stay", 12, 34, 0, 0, 1920, 1080, 12, 34},
    };
    for (const auto& c : cases) {
        const Point p = Application::windowToOutput(c.x, c.y, c.windowW, c.windowH, c.outputW, c.outputH);
        EXPECT_DOUBLE_EQ(p.x, c.stageX) << c.what;
        EXPECT_DOUBLE_EQ(p.y, c.stageY) << c.what;
    }
}
