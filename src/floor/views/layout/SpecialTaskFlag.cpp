/*
 * Builds a picture with a count drawn over it, which setLabel changes later. The constructor makes
 * and places the two pieces, and create() adds them as children once the flag has a shared owner.
 * A missing picture counts as 0 wide and high.
 */
#include "floor/views/layout/SpecialTaskFlag.hpp"

#include <numbers>
#include <stdexcept>

#include "media/AssetManager.hpp"
#include "media/fonts/BitmapFonts.hpp"
#include "runtime/Trace.hpp"
#include "runtime/text/BitmapFont.hpp"

namespace korvelo::floor {

namespace {

std::string countFont() {
    // Only std::runtime_error and types derived from it are caught; any other exception would
    // still leave the SpecialTaskFlag constructor.
    try {
        return BitmapFonts::getArialNumeric()->name();
    } catch (const std::runtime_error& e) {
        rt::trace("SpecialTaskFlag: no count font:", e.what());
        return {};
    }
}

}  // namespace

SpecialTaskFlag::SpecialTaskFlag() {
    image_ = rt::make<rt::Image>(AssetManager::getInstance()->getTexture(TEXTURE));
    const double w = image_->texture() ? image_->texture()->width() : 0;
    const double h = image_->texture() ? image_->texture()->height() : 0;
    field_ = rt::make<rt::BitmapText>(w, w, "22", countFont(), 18, 0xFFFFFF);
    field_->setHAlign(rt::HAlign::Center);
    field_->setVAlign(rt::VAlign::Center);
    field_->setPosition(7, -4);
    field_->setRotation(std::numbers::pi / 8);
    // The pivot comes from the picture alone, so the length of the label does not move the flag.
    setPivotX(w / 2);
    setPivotY(h);
    setRotation(-std::numbers::pi / 8);
}

std::shared_ptr<SpecialTaskFlag> SpecialTaskFlag::create() {
    auto flag = rt::make<SpecialTaskFlag>();
    flag->addChild(flag->image_);
    flag->addChild(flag->field_);
    return flag;
}

const std::string& SpecialTaskFlag::label() const { return field_->text(); }

void SpecialTaskFlag::setLabel(std::string text) { field_->setText(std::move(text)); }

}  // namespace korvelo::floor
