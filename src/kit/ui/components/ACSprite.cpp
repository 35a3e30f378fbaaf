/*
 * Delays building until the sprite first reaches a stage. The constructor only waits for that
 * arrival; arrive() then subscribes to stage resizes and calls initDisplayList, so a subclass can
 * rely on stage() while it builds its children.
 */
#include "kit/ui/components/ACSprite.hpp"

#include "runtime/display/Stage.hpp"

namespace korvelo {

ACSprite::ACSprite(bool defaultStage, bool fixedW, bool fixedH) : useDefaulStage(defaultStage) {
    setFixedWidth(fixedW);
    setFixedHeight(fixedH);
    // A new object is never on the stage yet: wait for the first arrival.
    arrivalId_ = addEventListener("addedToStage", [this](rt::Event&) { arrive(); });
}

ACSprite::~ACSprite() = default;

void ACSprite::arrive() {
    if (arrived_) return;
    arrived_ = true;
    removeEventListener(arrivalId_);
    if (auto* s = stage()) {
        auto st = std::static_pointer_cast<rt::EventDispatcher>(s->self());
        // The subscription does not keep the sprite alive.
        std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
        // Subscribed here because weak_from_this yields an empty pointer during construction,
        // before a shared_ptr owns the sprite.
        resize_ = rt::ScopedListener(
            st, st->addEventListener(
                    "resize",
                    [this, weak](rt::Event&) {
                        if (weak.lock()) stageResized();
                    },
                    {.guard = weak.lock()}));
    }
    initDisplayList();
}

double ACSprite::width() const { return _fixedWidth ? _width : Sprite::width(); }
double ACSprite::height() const { return _fixedHeight ? _height : Sprite::height(); }

// In fixed mode the number is only stored and Sprite::setWidth is skipped, so the content is not
// rescaled.
void ACSprite::setWidth(double w) {
    if (_fixedWidth) _width = w;
    else Sprite::setWidth(w);
}

void ACSprite::setHeight(double h) {
    if (_fixedHeight) _height = h;
    else Sprite::setHeight(h);
}

}  // namespace korvelo
