/*
 * Runs the row of cards on two lists kept in step: items_ gives each card its slot by index, and
 * listening_ holds the listener id needed to let go of it. addQue fills both. A card leaves both
 * when its own "stateChanged" reports state 8, or when clear empties the queue. After a card is
 * placed, relay works out the slots again from the new indexes.
 */
#include "hud/views/gui/GaugeInventoryQue.hpp"

#include <algorithm>

#include "hud/events/GaugeEvent.hpp"

namespace korvelo {

namespace {
constexpr double kSlide = 0.35;
}

GaugeInventoryQue::GaugeInventoryQue(ClipPack pack) : pack_(std::move(pack)) {}

GaugeInventoryQue::~GaugeInventoryQue() = default;

GaugeInventoryQue::Card GaugeInventoryQue::addQue(int garmentId, const std::string& garmentType, double foldingDuration,
                                                  double placementDuration, double specialTaskDuration) {
    if (!isAvaible()) return nullptr;
    auto card = GaugeInventoryItem::create(pack_, garmentId, garmentType);
    card->foldingTime = foldingDuration;
    card->placingTime = placementDuration;
    card->specialTaskTime = specialTaskDuration;
    card->setTimeScale(timeScale_);
    // The count is read before the card joins items_, so a third card gets x = 2 × 85 = 170. It
    // starts one card height down, and the tween to y 0 lifts it.
    card->setPosition(static_cast<double>(items_.size()) * SLOT, card->height());
    std::weak_ptr<GaugeInventoryItem> weak = card;
    std::weak_ptr<rt::EventDispatcher> me = weak_from_this();
    auto id = card->addEventListener(GaugeEvent::STATE_CHANGED, [this, weak, me](rt::Event& e) {
        auto held = weak.lock();
        // The event bubbles, so one raised by something inside the card is passed over; the weak
        // pointers cover a queue or card that has gone.
        if (!held || !me.lock() || e.target() != held.get()) return;
        onCardState(held, static_cast<int>(e.data.asNumber()));
    });
    listening_.emplace_back(card, id);
    addChild(card);
    items_.push_back(card);
    rt::Tween::to(card, kSlide, rt::Object{{"y", 0.0}}, {.ease = rt::Ease::expoInOut()});
    // Comes last, so that listeners on the queue hear state 1 when the card is already a child and
    // in items_.
    card->setState(GaugeInventoryItem::STATE_PICKED);
    return card;
}

void GaugeInventoryQue::forget(const Card& card) {
    // A card with no entry is simply passed over.
    auto it = std::find_if(listening_.begin(), listening_.end(), [&](const auto& l) { return l.first.lock() == card; });
    if (it == listening_.end()) return;
    card->removeEventListener(it->second);
    listening_.erase(it);
}

void GaugeInventoryQue::onCardState(const Card& card, int state) {
    if (state != GaugeInventoryItem::STATE_PLACED) return;
    forget(card);
    std::weak_ptr<GaugeInventoryItem> weak = card;
    // The card stays a child while it slides down and is removed only at the end of the tween.
    rt::Tween::to(card, kSlide, rt::Object{{"y", card->height()}},
                  {.ease = rt::Ease::expoInOut(), .onComplete = [weak] {
                       if (auto c = weak.lock()) c->removeFromParent(true);
                   }});
    // Erased now and not after the slide, so that its place is free at once and relay counts
    // without it. `card` refers to the listener's own pointer, not to an element of items_, so the
    // erase cannot change what it compares with.
    std::erase(items_, card);
    relay();
}

void GaugeInventoryQue::relay() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Only x is stopped, so a new card's upward slide goes on. With cards at 0, 85 and 170,
        // placing the first sends the others to 0 and 85.
        rt::Tween::killTweensOf(items_[i], {"x"});
        rt::Tween::to(items_[i], kSlide, rt::Object{{"x", static_cast<double>(i) * SLOT}});
    }
}

GaugeInventoryQue::Cards GaugeInventoryQue::inState(int s) const {
    Cards out;
    for (const auto& c : items_)
        if (c->state() == s) out.push_back(c);
    return out;
}

GaugeInventoryQue::Cards GaugeInventoryQue::activeItems() const {
    Cards out;
    for (const auto& c : items_) {
        int s = c->state();
        if (s == 2 || s == 3 || s == 5 || s == 7) out.push_back(c);
    }
    return out;
}

void GaugeInventoryQue::setTimeScale(double scale) {
    timeScale_ = scale;
    for (const auto& c : items_) c->setTimeScale(scale);
}

void GaugeInventoryQue::clear() {
    // A copy: disposing a card must not disturb the walk.
    const Cards cards = items_;
    for (const auto& c : cards) {
        rt::Tween::killTweensOf(c);
        // The listener goes before the card does, so nothing raised during removal reaches
        // onCardState.
        forget(c);
        c->removeFromParent(true);
    }
    items_.clear();
}

void GaugeInventoryQue::setMaxItemCount(int n) {
    // A lower limit drops no card: with 5 held and n = 3, addQue refuses until three have left.
    maxItemCount_ = n;
    relay();
}

void GaugeInventoryQue::dispose() {
    clear();
    ACSprite::dispose();
}

}  // namespace korvelo
