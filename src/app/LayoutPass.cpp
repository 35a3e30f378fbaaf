/*
 * Fits up to two display objects to a window by scale and offset, skipping a null one.
 */
#include "app/LayoutPass.hpp"

namespace korvelo::app {

namespace {
void place(rt::DisplayObject& object, const rt::Letterbox& at) {
    object.setScale(at.scale);
    object.setPosition(at.offsetX, at.offsetY);
}
}  // namespace

// At 1920 × 1200 with 960 × 540, the root gets scale 2.
void layoutPass(double w, double h, DesignSize design, rt::DisplayObject* preloader, rt::DisplayObject* root) {
    if (preloader) place(*preloader, rt::cover(w, h, design.width, design.height));
    if (root) place(*root, rt::letterbox(w, h, design.width, design.height));
}

}  // namespace korvelo::app
