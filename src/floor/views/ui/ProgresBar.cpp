/*
 * Draws a value as a clipped, tinted fill picture, with all drawing gathered in one private step.
 * create assembles the pictures and the clipping holder and draws once; each setter stores its
 * number and draws again. Drawing also clamps the stored value, so the order of the setters
 * matters: with 0..100, setValue(150) then setMaxValue(200) leaves 100, while the reverse order
 * keeps 150.
 */
#include "floor/views/ui/ProgresBar.hpp"

#include <algorithm>
#include <cmath>

namespace korvelo::floor {

ProgresBar::ProgresBar(Token, std::shared_ptr<rt::Texture> bgTexture, std::shared_ptr<rt::Texture> areaTexture)
    : bgTexture_(std::move(bgTexture)), areaTexture_(std::move(areaTexture)) {}

std::shared_ptr<ProgresBar> ProgresBar::create(std::shared_ptr<rt::Texture> bgTexture,
                                               std::shared_ptr<rt::Texture> areaTexture) {
    auto bar = rt::make<ProgresBar>(Token{}, std::move(bgTexture), std::move(areaTexture));
    bar->background_ = rt::make<rt::Image>(bar->bgTexture_);
    bar->fill_ = rt::make<rt::Image>(bar->areaTexture_);
    bar->holder_ = rt::make<rt::Sprite>();
    bar->holder_->addChild(bar->fill_);
    bar->addChild(bar->background_);
    bar->addChild(bar->holder_);
    bar->redraw();
    return bar;
}

void ProgresBar::setValue(double value) {
    value_ = value;
    redraw();
}

void ProgresBar::setMinValue(double value) {
    minValue_ = value;
    redraw();
}

void ProgresBar::setMaxValue(double value) {
    maxValue_ = value;
    redraw();
}

void ProgresBar::setTintDelta(double value) {
    tintDelta_ = value;
    redraw();
}

std::uint32_t ProgresBar::tintOf(double ratio, double tintDelta) {
    // A ratio of 0.7 with a delta of 0.2 gives t = 62.5, so red is 75 %, or 191, and green is
    // capped at 100 %: 0xBFFE00.
    const double t = std::max((ratio - tintDelta) / (1 - tintDelta) * 100, 0.0);
    const double red = std::min(2 * (100 - t), 100.0), green = std::min(2 * t, 100.0);
    const auto channel = [](double percent) {
        return static_cast<std::uint32_t>(std::clamp(std::floor(percent * 2.55), 0.0, 255.0));
    };
    return channel(red) << 16 | channel(green) << 8;
}

void ProgresBar::redraw() {
    if (!holder_) return;
    // Sorting the two limits keeps std::clamp valid for a reversed range: min 100, max 0 and value
    // 25 give r = 0.75.
    value_ = std::clamp(value_, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    const double span = maxValue_ - minValue_;
    // Equal limits would divide by zero; the bar is then drawn empty.
    const double r = span != 0 ? (value_ - minValue_) / span : 0;
    const double w = areaTexture_ ? areaTexture_->width() : 0, h = areaTexture_ ? areaTexture_->height() : 0;
    holder_->setClipRect(rt::Rectangle{0, 0, std::ceil(w * r), h});
    holder_->setFilter(rt::ColorFilter{.tintColor = tintOf(r, tintDelta_), .tintAmount = 1});
}

double ProgresBar::fillWidth() const { return holder_->clipRect() ? holder_->clipRect()->width : 0; }

std::uint32_t ProgresBar::fillColor() const { return holder_->filter() ? holder_->filter()->tintColor : 0xFFFFFF; }

}  // namespace korvelo::floor
