/*
 * Shows scene backgrounds on two images placed head to head on one canvas, and swaps them by
 * rotating that canvas. Each change of background goes through turn(), which dresses the hidden
 * face, snaps the canvas to the current state's angle and starts a tween half a turn onward. Apart
 * from that, cover() scales and moves the whole backdrop to fill the window, on arrival on the
 * stage and on each stage resize. Textures made from pictures are marked as owned per face and
 * disposed here, while those of the asset store are left alone.
 */
#include "scene/components/BackgroundRotator.hpp"

#include <algorithm>
#include <numbers>

#include "media/AssetManager.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Ease.hpp"
#include "scene/models/utils/PhiMatrix.hpp"

namespace korvelo::scene {

namespace {

constexpr double kPi = std::numbers::pi;
/// Where the backdrop rests in its parent: the grid's maximum size, 100
/// units above the root's origin.
constexpr double kRestX = 0, kRestY = -100;

std::shared_ptr<rt::Texture> storeTexture(const std::string& name) {
    auto texture = AssetManager::getInstance()->getTexture(name);
    if (!texture) rt::trace("BackgroundRotator: no texture", name);
    return texture;
}

}  // namespace

BackgroundRotator::BackgroundRotator() : canvas_(rt::make<rt::Sprite>()) {
    for (auto& face : faces_) face.image = rt::make<rt::Image>();
}

std::shared_ptr<BackgroundRotator> BackgroundRotator::create() {
    // The constructor is protected, so make_shared needs this derived type to reach it.
    struct Made : BackgroundRotator {};
    std::shared_ptr<BackgroundRotator> made = std::make_shared<Made>();
    const auto& grid = *PhiMatrix::getInstance();
    for (auto& face : made->faces_) made->canvas_->addChild(face.image);
    made->canvas_->setPivotX(grid.maxWidth / 2);
    made->canvas_->setPivotY(grid.maxHeight);
    made->canvas_->setPosition(grid.maxWidth / 2, grid.maxHeight);
    made->addChild(made->canvas_);
    made->setPosition(kRestX, kRestY);
    // A raw pointer, since a shared one held by the object's own listeners would keep it alive
    // forever.
    auto* self = made.get();
    made->addEventListener("addedToStage", [self](rt::Event&) { self->followStage(); });
    made->addEventListener("removedFromStage", [self](rt::Event&) { self->resize_.reset(); });
    return made;
}

BackgroundRotator::~BackgroundRotator() {
    // The tween targets the canvas, and callers may hold both, so the turn could outlast the
    // backdrop.
    if (turn_) turn_->kill();
}

void BackgroundRotator::initDisplayList() {
    const double factor = AssetManager::getInstance()->scaleFactor();
    if (!faces_[0].image->texture()) dress(0, storeTexture("background0"), factor, false);
    if (!faces_[1].image->texture()) dress(1, storeTexture("background1"), factor, false);
}

void BackgroundRotator::dress(int index, std::shared_ptr<rt::Texture> texture, double factor, bool owned) {
    auto& face = faces_[index];
    // The inequality test matters when the same texture is set again: disposing it would leave the
    // face with a dead one.
    if (face.owned && face.image->texture() && face.image->texture() != texture) face.image->texture()->dispose();
    face.image->setTexture(texture);
    face.owned = owned && texture;
    const auto& grid = *PhiMatrix::getInstance();
    double sx = 1, sy = 1;
    if (texture && texture->width() > 0 && texture->height() > 0) {
        // For a grid width of 1110, a texture of width 555 and scale 2 gives 1110 / (555 * 2 / 1)
        // = 1 with factor 1, and 2 with factor 2.
        sx = grid.maxWidth / (texture->width() * texture->scale() / factor);
        sy = grid.maxHeight / (texture->height() * texture->scale() / factor);
    }
    if (index == 0) {
        face.image->setScaleX(sx);
        face.image->setScaleY(sy);
        face.image->setPosition(0, 0);
    } else {
        // Negative scales draw the image leftwards and upwards from its position, so it is
        // anchored at the far corner, (1110, 1300), to fill the lower band.
        face.image->setScaleX(-sx);
        face.image->setScaleY(-sy);
        face.image->setPosition(grid.maxWidth, 2 * grid.maxHeight);
    }
}

std::shared_ptr<rt::Tween> BackgroundRotator::nextBackground(const std::string& textureName, double duration) {
    return turn(storeTexture(textureName), AssetManager::getInstance()->scaleFactor(), false, duration);
}

std::shared_ptr<rt::Tween> BackgroundRotator::nextBackground(rt::PixelMap image, double duration) {
    auto texture = rt::Texture::fromSource(rt::TextureSource::fromPixels(std::move(image)));
    return turn(std::move(texture), 1, true, duration);
}

std::shared_ptr<rt::Tween> BackgroundRotator::turn(std::shared_ptr<rt::Texture> texture, double factor, bool owned,
                                                   double duration) {
    // Must run before the state toggles, because state_ still tells which face is showing.
    dress(state_ == 0 ? 1 : 0, std::move(texture), factor, owned);
    if (turn_) turn_->kill();
    const double from = state_ == 0 ? 0 : kPi;
    // An interrupted turn jumps to its end angle here. A turn from state 1 ends at 2π and the next
    // starts from 0, which looks the same.
    canvas_->setRotation(from);
    state_ = 1 - state_;
    rt::TweenOptions options;
    options.ease = rt::Ease::elasticOut(0.4, 0.35);
    turn_ = rt::Tween::to(canvas_, duration, rt::Object{{"rotation", from + kPi}}, std::move(options));
    return turn_;
}

void BackgroundRotator::followStage() {
    auto* stage = this->stage();
    if (!stage) return;
    // After the listeners that place the root (the shell's own, at the
    // default priority) have run.
    rt::ListenerOptions late;
    late.priority = -1000;
    auto target = std::static_pointer_cast<rt::EventDispatcher>(stage->shared_from_this());
    resize_ = rt::ScopedListener(target, target->addEventListener("resize", [this](rt::Event&) { cover(); }, late));
    // Covers at once, as the window may not be resized after arrival.
    cover();
}

void BackgroundRotator::cover() {
    auto* stage = this->stage();
    auto holder = parent();
    if (!stage || !holder) return;
    const auto& grid = *PhiMatrix::getInstance();
    const rt::Point a = holder->globalToLocal({0, 0});
    const rt::Point b = holder->globalToLocal({static_cast<double>(stage->stageWidth()),
                                               static_cast<double>(stage->stageHeight())});
    // Sorted because the parent's transform may swap the corners' order.
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    // Never below 1, and one factor for both axes: a 1280 × 540 window in parent units gives
    // max(1, 1.153, 0.831) = 1.153.
    const double s = std::max({1.0, (right - left) / grid.maxWidth, (bottom - top) / grid.maxHeight});
    // The position nearest the resting one that still covers the window.
    auto place = [](double rest, double size, double low, double high) {
        // Clamps rest to between high - size and low, a range that exists because s makes size at
        // least high - low. With a window from -160 to 1120 and size 1280, rest 0 becomes -160.
        return std::min(std::max(rest, high - size), low);
    };
    setScale(s);
    setPosition(place(kRestX, grid.maxWidth * s, left, right), place(kRestY, grid.maxHeight * s, top, bottom));
}

void BackgroundRotator::dispose() {
    if (turn_) turn_->kill();
    turn_.reset();
    resize_.reset();
    for (auto& face : faces_) {
        if (face.owned && face.image->texture()) face.image->texture()->dispose();
        // Cleared so that a second dispose() or a later dress() does not release the same texture
        // again.
        face.owned = false;
    }
    AbstractSprite::dispose();
}

}  // namespace korvelo::scene
