/*
 * Ties three volume sliders and two toggles to the stored settings in both directions.
 * initDisplayList loads each control from GameParams or the user record and attaches the handlers
 * that write the player's changes back. The sliders share one handler, writeLevels, which depends
 * on the music, voice, effects order being the same wherever they are indexed. The slider and
 * share listeners live in listeners_, which dispose empties before it disposes the controls.
 */
#include "screens/views/gui/modals/ModalSettings.hpp"

#include "app/utils/GameParams.hpp"
#include "kit/events/SliderEvent.hpp"
#include "online/AMFServices.hpp"
#include "online/UserObject.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/views/gui/modals/MenuText.hpp"

namespace korvelo::screens {

namespace {
// This order must match the levels array in initDisplayList and the fixed indices in writeLevels
// and the accessors; changing one alone would swap volumes.
constexpr const char* kSliders[] = {"mcSliderMusic", "mcSliderVoice", "mcSliderFX"};
}

ModalSettings::ModalSettings() : BaseModal(Pattern{}), title_(languageCaption("Title_Settings")) {}

void ModalSettings::initDisplayList() {
    wrapButton("mcBtnBack", "back", Taps::First, [this](rt::Event&) {
        if (auto out = transitonOut()) out->restart();
    });

    // The mute toggle answers from set-up on; it has flipped when its click
    // handler runs.
    mute_ = ToggleButton::create(child("mcBtnMute"), "mute");
    // Hooked to clicks, not to the selection change that the share toggle uses, so the setSelected
    // that follows is not taken for a player's choice.
    mute_->signals()->click().add([this](rt::Event&) { app::GameParams::setMute(mute_->selected()); });
    mute_->setSelected(app::GameParams::mute());

    share_ = ToggleButton::create(child("mcBtnShare"), "share");
    share_->setSelectedIndex(SHARE_SELECTED_FRAME);
    share_->setSelected(online::UserObject::instance()->shareAchievements());
    listeners_.push_back(rt::listen(share_, AbstractButton::SELECTED_CHANGE_EVENT, [this](rt::Event&) {
        onShareChanged();
    }));
    share_->setDisabledIndex(SHARE_DISABLED_FRAME);

    const double levels[] = {app::GameParams::musicLevel(), app::GameParams::voiceLevel(),
                             app::GameParams::fxLevel()};
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        auto clip = childAs<rt::MovieClip>(kSliders[i]);
        if (!clip) throw rt::ClipError("", 0, symbolName(), std::string("no slider ") + kSliders[i]);
        auto slider = HorizontalSlider::create(clip->child("mcSliderTrack"), clip->child("mcSliderKnob"),
                                               clip->child("mcSliderFill"), SLIDER_MIN, SLIDER_MAX);
        slider->setOffsetLeft(SLIDER_INSET);
        slider->setOffSetRight(SLIDER_INSET);
        // Levels are stored as fractions: 0.35 shows as 35, and writeLevels divides by 100 on the
        // way back.
        slider->setValue(levels[i] * 100);
        // Attached after setValue because writeLevels reads all three sliders, and the later
        // entries of sliders_ are still null while the first is being set up.
        listeners_.push_back(rt::listen(slider, SliderEvent::ON_UPDATE, [this](rt::Event&) { writeLevels(); }));
        sliders_[i] = std::move(slider);
    }
}

void ModalSettings::refresh() {
    if (auto t = childAs<rt::MovieClip>("mcTitle")) {
        writeText(*t, "txtTitle", title_);
        if (auto field = t->childAs<rt::TextField>("txtTitle")) field->selectable = false;
    }
}

void ModalSettings::writeLevels() {
    app::GameParams::setMusicLevel(sliders_[0]->value() / 100);
    app::GameParams::setVoiceLevel(sliders_[1]->value() / 100);
    app::GameParams::setFxLevel(sliders_[2]->value() / 100);
}

void ModalSettings::onShareChanged() {
    auto& record = *online::UserObject::instance();
    const bool share = share_->selected();
    record.setShareAchievements(share);
    // The outcome is not heard: the toggle keeps the player's choice.
    online::AMFServices::shareAchievements(record.userId(), share);
}

void ModalSettings::dispose() {
    if (disposed()) return;
    // Dropped first, so that a control changing during its own disposal no longer reaches
    // writeLevels or onShareChanged.
    listeners_.clear();
    for (auto& s : sliders_)
        if (s) s->dispose();
    sliders_ = {};
    if (mute_) mute_->dispose();
    if (share_) share_->dispose();
    mute_.reset();
    share_.reset();
    BaseModal::dispose();
}

}  // namespace korvelo::screens
