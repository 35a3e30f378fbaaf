/*
 * Keeps three layouts as permanent children and drives them through one shared pointer, current_,
 * which show sets and hide reads. Records are written into a layout before its entry transition
 * plays. show does not swing out the layout it replaces, so hide has to come before a change of
 * layout, while current_ still points to the old one.
 */
#include "hud/views/gui/DialogueOptions.hpp"

namespace korvelo {

DialogueOptions::DialogueOptions(ClipPack pack) : pack_(std::move(pack)) {}

void DialogueOptions::initDisplayList() {
    setMouseEnabled(false);
    textGarment_ = OptionsTextGarment::create(pack_);
    garment_ = OptionsGarment::create(pack_);
    text_ = OptionsText::create(pack_);
    for (const std::shared_ptr<OptionsView>& layout : {std::shared_ptr<OptionsView>(textGarment_),
                                                      std::shared_ptr<OptionsView>(garment_),
                                                      std::shared_ptr<OptionsView>(text_)}) {
        addChild(layout);
        layout->transitonOut()->play();
    }
}

void DialogueOptions::show(const OptionRecords& records, const std::string& layoutType) {
    if (layoutType == "textGarment") current_ = textGarment_;
    else if (layoutType == "garment") current_ = garment_;
    else if (layoutType == "text") current_ = text_;
    // Null before the first known type, and again after dispose, which empties the layouts too.
    if (!current_) return;
    current_->setData(records);
    current_->transitonIn()->play();
}

void DialogueOptions::hide() {
    if (current_) current_->transitonOut()->play();
}

void DialogueOptions::dispose() {
    current_.reset();
    textGarment_.reset();
    garment_.reset();
    text_.reset();
    ACSprite::dispose();
}

}  // namespace korvelo
