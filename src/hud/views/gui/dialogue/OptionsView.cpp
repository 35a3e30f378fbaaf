/*
 * Fills up to four answer clips from step records and turns them about a shared pivot into and out
 * of view. setUp stores the pivot and rest positions that later turns are computed from, so it has
 * to come first. transitonIn puts the clips at their side angles and starts listening for a choice
 * when its timeline ends; the group's selection change then stops the listening and plays leave()
 * with the tapped button's data. transitonOut uses leave() too, and the event raised at the end
 * depends on whether a choice was passed. Both routes first cancel the running transition, so in_
 * and out_ hold at most one timeline between them.
 */
#include "hud/views/gui/dialogue/OptionsView.hpp"

#include <cmath>
#include <numbers>

#include "data/db/datas/StockRecords.hpp"
#include "hud/events/DialogueEvent.hpp"
#include "hud/views/gui/GarmentPictures.hpp"
#include "hud/views/gui/dialogue/TextFitting.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/tween/DisplayTweens.hpp"

namespace korvelo {

namespace {
constexpr double kTextBox = 56;        // OptionsText: the box a text is centred in
constexpr double kGarmentTextTop = 72;  // OptionsTextGarment: the text under a garment
constexpr double kCardBox = 144;        // OptionsTextGarment: the box a text alone is centred in
constexpr double kTextSize = 14, kGarmentTextSize = 16;
}  // namespace

std::shared_ptr<OptionsText> OptionsText::create(const ClipPack& pack) { return makeView<OptionsText>(pack, "McOptionsText"); }

std::shared_ptr<OptionsTextGarment> OptionsTextGarment::create(const ClipPack& pack) {
    return makeView<OptionsTextGarment>(pack, "McOptionsTextGarment");
}

std::shared_ptr<OptionsGarment> OptionsGarment::create(const ClipPack& pack) {
    return makeView<OptionsGarment>(pack, "McOptionsGarment");
}

void OptionsView::setUp() {
    stopAll();
    // Only the options take taps, not the layout's own area.
    setMouseEnabled(false);
    auto pivot = objectAt("mcOptionPivot");
    pivot->setVisible(false);
    pivot_ = {pivot->x(), pivot->y()};
    group_ = RadioGroup::create(GROUP_ID);
    // transitonIn deselects every button once the options are in, so the group has to accept
    // having no selection.
    group_->setAllowNoSelection(true);
    for (std::size_t i = 0; i < OPTION_NAMES.size(); ++i) {
        clips_[i] = clipAt(OPTION_NAMES[i]);
        // Read before any turn moves the clips. turnNow computes from these values each time, so
        // repeated transitions do not add up rounding errors.
        rest_[i] = {clips_[i]->x(), clips_[i]->y()};
        buttons_[i] = ToggleButton::create(clips_[i], OPTION_NAMES[i]);
        group_->addItem(buttons_[i]);
        // Without the text style texts_ stays null, so a fill() that uses texts_ needs a layout
        // with style_.text set.
        if (style_.text) {
            auto field = clips_[i]->childAs<rt::TextField>("mcTFControl.txtOption");
            auto c = TextFieldControl::create(field, "", "center");
            c->setWordWarp(true);
            c->setMultiLine(false);
            c->setMinHeight(20);
            c->setMaxHeight(kTextBox);
            c->setAutoSize(true);
            texts_[i] = c;
        }
    }
    if (!pending_.empty()) setData(pending_);
}

std::shared_ptr<db::GarmentData> OptionsView::garmentOf(const db::StepOptionData& record) {
    return record.lastResults.recordAs<db::GarmentData>();
}

void OptionsView::setData(const OptionRecords& records) {
    if (!isSetUp()) {
        pending_ = records;
        return;
    }
    pending_.clear();
    for (std::size_t slot = 0; slot < order_.size(); ++slot) {
        // order_ maps a record's place to a clip. With {0, 2, 1, 3} records[1] goes to clip 2, the
        // lower left, so two records fill the left column and the right one hides. A null record
        // hides its clip too.
        std::size_t option = order_[slot];
        if (slot < records.size() && records[slot]) {
            clips_[option]->setVisible(true);
            // The button carries the record as its data; that is what listen() later hands to
            // leave() and the selection event delivers.
            buttons_[option]->setData(rt::Value(records[slot]));
            fill(option, *records[slot]);
        } else {
            clips_[option]->setVisible(false);
        }
    }
}

void OptionsView::fill(std::size_t option, const db::StepOptionData& record) {
    if (!style_.garment) return;
    auto visuals = clips_[option]->childAs<rt::MovieClip>("mcGarmentVisuals");
    if (!visuals) return;
    auto garment = garmentOf(record);
    // The picture clip hides both when the record has no garment and when showGarmentPicture
    // returns false.
    visuals->setVisible(garment && showGarmentPicture(*visuals, static_cast<int>(garment->garmentId)));
}

void OptionsText::fill(std::size_t option, const db::StepOptionData& record) {
    auto& c = *texts_[option];
    c.setLabel(record.text);
    fitTextSize(c, kTextSize, [&](double h) { return h > c.maxHeight(); });
    // Centred after the fit, because the size chosen changes the field's height: a field 20 high
    // gets y = (56 - 20) / 2 = 18.
    c.setY((kTextBox - c.textField()->height()) / 2);
}

void OptionsTextGarment::fill(std::size_t option, const db::StepOptionData& record) {
    OptionsView::fill(option, record);
    const bool garment = static_cast<bool>(garmentOf(record));
    auto& c = *texts_[option];
    // Set before the fit, whose test reads maxHeight() back. Under a garment the text starts at 72
    // and may reach 72 + 58 = 130; alone it may use 127.
    c.setMaxHeight(garment ? 58 : 127);
    c.setLabel(record.text);
    fitTextSize(c, kGarmentTextSize, [&](double h) { return h > c.maxHeight(); });
    c.setX(0);
    auto holder = clips_[option]->child("mcTFControl");
    // Also measured after the fit. A text alone in a holder 100 high goes to (144 - 100) / 2 + 5 =
    // 27.
    holder->setY(garment ? kGarmentTextTop : (kCardBox - holder->height()) / 2 + 5);
}

// --- transitions ------------------------------------------------------------------------

void OptionsView::cancelTransitions() {
    if (in_) in_->kill();
    if (out_) out_->kill();
    in_.reset();
    out_.reset();
}

void OptionsView::turnNow(std::size_t option, double degrees) {
    // Turned about the pivot: the clip's rest position goes round it too.
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    // The offset from the pivot is rotated by the same angle as the clip. A clip resting at pivot
    // + (10, 0) and turned by 90 degrees lands at pivot + (0, 10).
    const double dx = rest_[option].x - pivot_.x, dy = rest_[option].y - pivot_.y;
    clips_[option]->setRotationDegrees(degrees);
    clips_[option]->setPosition(pivot_.x + dx * c - dy * s, pivot_.y + dx * s + dy * c);
}

std::shared_ptr<rt::Timeline> OptionsView::transitonIn() {
    cancelTransitions();
    setVisible(true);
    auto tl = rt::Timeline::create({.paused = true, .name = "optionsIn"});
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        rt::Tween::killTweensOf(clips_[i]);
        // The timeline is returned paused, so the start angle is set here; otherwise the options
        // would stand at rest until the caller plays it.
        turnNow(i, sideOf(i));
        tl->insert(rt::Tween::to(clips_[i], TURN_SECONDS,
                                 rt::Object{{rt::TRANSFORM_AROUND_POINT_PLUGIN,
                                             rt::Value::object({{"point", rt::Value::object({{"x", pivot_.x}, {"y", pivot_.y}})},
                                                                {"rotationDegrees", 0.0}})}},
                                 {.ease = rt::Ease::expoOut()}),
                   0);
    }
    // The view keeps the timeline in in_, so a strong pointer in the callback would make a cycle
    // that keeps both alive.
    std::weak_ptr<OptionsView> weak = std::static_pointer_cast<OptionsView>(self());
    tl->setOnComplete([weak] {
        auto v = weak.lock();
        if (!v) return;
        // Deselected before listen(), so that clearing an old selection is not taken for a new
        // choice.
        for (const auto& b : v->buttons_) b->setSelected(false);
        v->listen();
        v->raise(DialogueEvent::OPENED);
    });
    in_ = tl;
    return tl;
}

// Builds the way out for both endings: `chosen` holds the tapped button's data after a tap and is
// empty for a plain close.
std::shared_ptr<rt::Timeline> OptionsView::leave(std::optional<rt::Value> chosen) {
    cancelTransitions();
    auto tl = rt::Timeline::create({.paused = true, .name = "optionsOut"});
    auto selected = group_->selectedItem();
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        rt::Tween::killTweensOf(clips_[i]);
        std::weak_ptr<rt::MovieClip> clip = clips_[i];
        auto turn = rt::Tween::to(
            clips_[i], TURN_SECONDS,
            rt::Object{{rt::TRANSFORM_AROUND_POINT_PLUGIN,
                        rt::Value::object({{"point", rt::Value::object({{"x", pivot_.x}, {"y", pivot_.y}})},
                                           {"rotationDegrees", sideOf(i)}})}},
            {.ease = rt::Ease::expoOut(), .onComplete = [clip] {
                 // Each clip hides when its own turn ends. transitonIn shows only the view again;
                 // the clips become visible through setData.
                 if (auto c = clip.lock()) c->setVisible(false);
             }});
        // The selected clip starts at 0.35 s and ends at 0.70 s, which sets the timeline's length.
        // With nothing selected all start at 0 and it ends at 0.35 s.
        tl->insert(turn, selected && buttons_[i] == selected ? TURN_SECONDS : 0);
    }
    std::weak_ptr<OptionsView> weak = std::static_pointer_cast<OptionsView>(self());
    tl->setOnComplete([weak, chosen = std::move(chosen)] {
        auto v = weak.lock();
        if (!v) return;
        v->stopListening();
        v->setVisible(false);
        // Tests whether a choice was passed, not what it contains, so an empty value passed as a
        // choice still counts as selected.
        if (chosen) v->raise(DialogueEvent::SELECTED, *chosen);
        else v->raise(DialogueEvent::CLOSED);
    });
    out_ = tl;
    return tl;
}

std::shared_ptr<rt::Timeline> OptionsView::transitonOut() { return leave(std::nullopt); }

void OptionsView::listen() {
    stopListening();
    std::weak_ptr<OptionsView> weak = std::static_pointer_cast<OptionsView>(self());
    choice_ = group_->addEventListener(ItemEvent::SELECTED_ITEM_CHANGED, [weak](rt::Event& e) {
        auto v = weak.lock();
        auto button = static_cast<ItemEvent&>(e).itemAs<ToggleButton>();
        if (!v || !button) return;
        // The first choice after the options came in: the tapped one leaves last.
        v->stopListening();
        v->leave(button->data())->play();
    });
}

void OptionsView::stopListening() {
    // A choice_ of 0 means no listener is registered, so calling this repeatedly or before set-up
    // does nothing.
    if (choice_ && group_) group_->removeEventListener(choice_);
    choice_ = 0;
}

void OptionsView::raise(const char* type, rt::Value data) {
    DialogueEvent e(type, std::move(data), true);
    dispatchEvent(e);
}

void OptionsView::dispose() {
    stopListening();
    cancelTransitions();
    // The clips and buttons are null before set-up and after an earlier dispose, hence the checks.
    // Tweens are killed while the clips are still held.
    for (auto& c : clips_)
        if (c) rt::Tween::killTweensOf(c);
    for (auto& b : buttons_)
        if (b) b->dispose();
    buttons_ = {};
    texts_ = {};
    // This layout's own group, whatever the shared id names by now.
    if (group_) RadioGroup::killRadioGroup(group_);
    group_.reset();
    clips_ = {};
    HudClip::dispose();
}

}  // namespace korvelo
