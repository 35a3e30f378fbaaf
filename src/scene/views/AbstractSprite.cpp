/*
 * Gives a sprite a build step that runs on its first arrival on the stage, and sizes that can be
 * stored instead of measured. The constructor's listener leads to arrive, which calls the virtual
 * initDisplayList.
 */
#include "scene/views/AbstractSprite.hpp"

namespace korvelo::scene {

AbstractSprite::AbstractSprite(bool fixedW, bool fixedH) : fixedWidth_(fixedW), fixedHeight_(fixedH) {
    // A new sprite has no parent, so it is never on the stage yet.
    arrival_ = addEventListener("addedToStage", [this](rt::Event&) { arrive(); });
}

AbstractSprite::~AbstractSprite() = default;

void AbstractSprite::arrive() {
    if (initialised_) return;
    // Set before the build, so an arrival event raised while initDisplayList runs returns at once.
    initialised_ = true;
    removeEventListener(arrival_);
    initDisplayList();
}

double AbstractSprite::width() const { return fixedWidth_ ? width_ : rt::Sprite::width(); }
double AbstractSprite::height() const { return fixedHeight_ ? height_ : rt::Sprite::height(); }

void AbstractSprite::setWidth(double w) {
    if (fixedWidth_) width_ = w;
    else rt::Sprite::setWidth(w);
}

void AbstractSprite::setHeight(double h) {
    if (fixedHeight_) height_ = h;
    else rt::Sprite::setHeight(h);
}

rt::Rectangle AbstractSprite::measureBounds(const rt::DisplayObject* targetSpace) const {
    return rt::Sprite::getBounds(targetSpace);
}

rt::Rectangle AbstractSprite::getBounds(const rt::DisplayObject* targetSpace) const {
    // Calls the virtual measure, so a subclass can change what counts while the fixed sizes still
    // apply. The position stays as measured.
    rt::Rectangle b = measureBounds(targetSpace);
    if (fixedWidth_) b.width = width_;
    if (fixedHeight_) b.height = height_;
    return b;
}

}  // namespace korvelo::scene
