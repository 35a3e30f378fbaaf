#pragma once
// The shell's layout pass, run when the window appears, on every resize and
// once the game is initialised: with sx = w / design width and sy = h /
// design height, the preloader covers the window at max(sx, sy) (cropped
// equally on both sides) and the root fits inside it at min(sx, sy) (bands
// left and right or above and below); each is centred.

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Geometry.hpp"

namespace korvelo::app {

struct DesignSize {
    double width = 960;
    double height = 540;
};

/// Places what is given (either may be null) on a window of w × h.
void layoutPass(double w, double h, DesignSize design, rt::DisplayObject* preloader, rt::DisplayObject* root);

}  // namespace korvelo::app
