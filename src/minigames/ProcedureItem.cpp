/*
 * A card of the procedure game, which the player drags between the pool and the answer list or
 * within the answers. Pressing it leaves the real card in its list, invisible, and puts a picture
 * of it on the board. Each mouse move works out afresh a target and an index from the picture's
 * rectangle; the release carries them out and raises DROPED, to which the board reacts. The flag
 * droped_ tells which list holds the card and so which rules apply. A card that has turned green
 * can no longer be dragged, and other cards cannot be put before it.
 */
#include "minigames/ProcedureItem.hpp"

#include <algorithm>
#include <cmath>

#include "kit/ui/controlers/ScrollableControl.hpp"
#include "minigames/GameMc.hpp"
#include "runtime/clips/ClipTools.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo::minigames {

namespace {

// Each name with "_Item" added is a child layer. setColor shows the matching one and hides the
// rest, so a look outside this list hides them all.
constexpr const char* kLooks[] = {"blue", "purple", "green", "yellow", "red"};
constexpr const char* kBadges[] = {"up2", "down1"};

// The comparisons are strict: a rectangle ending at x = 100 does not overlap one starting at 100.
bool overlaps(const rt::Rectangle& a, const rt::Rectangle& b) {
    return a.x < b.right() && a.right() > b.x && a.y < b.bottom() && a.bottom() > b.y;
}

rt::Point inSpace(const rt::DisplayObject& from, rt::Point p, const rt::DisplayObject& to) {
    return to.globalToLocal(from.localToGlobal(p));
}

// An element that is not a card, such as the empty slot, fails the cast and counts as unlocked.
bool locked(const std::shared_ptr<rt::DisplayObject>& element) {
    auto card = std::dynamic_pointer_cast<ProcedureItem>(element);
    return card && card->correctStamp();
}

int indexOf(const ScrollableControl& list, const rt::DisplayObject* element) {
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == element) return static_cast<int>(i);
    return -1;
}

}  // namespace

// What one drag step needs to know about the board. It is gathered anew for each press, move and
// release, because the slot and the lists' contents change between drags.
struct ProcedureItem::Parts {
    std::shared_ptr<GameMc> board;
    std::shared_ptr<ScrollableControl> pool, answers;
    std::shared_ptr<rt::DisplayObject> separator;
    /// The answer list's empty slot while it stands last, else null.
    std::shared_ptr<rt::DisplayObject> slot;
    rt::Rectangle poolArea, answerArea;

    /// The place index of the ghost's top in a list: ceil(y' / h).
    [[nodiscard]] int indexIn(const ScrollableControl& list, const rt::Rectangle& g) const {
        // With a height of 60, a top at 61 to 120 gives 2 and one at -30 gives 0. From -60 upwards
        // off the list the result is negative, which the callers reject.
        const double y = inSpace(*board, {g.x, g.y}, *list.container()).y;
        return static_cast<int>(std::ceil(y / g.height));
    }
    /// An element's top in board space.
    [[nodiscard]] double topOf(const rt::DisplayObject& element) const {
        return inSpace(element, {0, 0}, *board).y;
    }
};

std::shared_ptr<ProcedureItem> ProcedureItem::make(const rt::ClipLibrary& pack, int actionId,
                                                   const std::string& action) {
    auto card = pack.createAs<ProcedureItem>(SYMBOL);
    card->setUp(actionId, action);
    return card;
}

void ProcedureItem::setUp(int actionId, const std::string& action) {
    actionId_ = actionId;
    stop();
    setMouseChildren(false);
    handCursor = true;
    if (auto field = childAs<rt::TextField>("txtAction")) {
        // The text goes in first because the line count and height below are measured from it.
        // With a box 40 high at y 10 and text 16 high, the field moves to 10 + 12 - 2 = 20.
        field->setText(action);
        // One line stands in the middle of the two-line box.
        if (field->numLines() == 1) field->setY(field->y() + (field->height() - field->textHeight()) / 2 - 2);
    }
    setOrderNo("");
    // A new card starts in the pool's state, with the option icon shown and the number hidden;
    // released swaps the two when the card changes lists.
    if (auto icon = child("optionIcon")) icon->setVisible(true);
    if (auto icon = child("numberIcon")) icon->setVisible(false);
    for (const char* badge : kBadges)
        if (auto b = child(badge)) b->setAlpha(0);
    for (const char* look : kLooks)
        if (auto layer = child(std::string(look) + "_Item")) layer->setVisible(false);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, [this](rt::Event&) { press(); });
}

void ProcedureItem::setOrderNo(const std::string& number) {
    if (auto field = childAs<rt::TextField>("nextOrderNo")) field->setText(number);
}

// --- looks and badges ------------------------------------------------------------------

void ProcedureItem::setColor(const std::string& look) {
    auto panel = [this]() -> std::shared_ptr<rt::DisplayObject> {
        auto content = parent();
        return content ? content->parent() : nullptr;
    };
    // The stamp is set on the first green only, so a repeated green shows no second badge, and
    // nothing here clears it again. Blue costs a point only on a card still in the pool, hence the
    // droped_ test.
    if (look == "green" && !correctStamp_) {
        correctStamp_ = true;
        showBadge("up2");
        listenToClose(panel());
    } else if (look == "yellow" || (look == "blue" && !droped_)) {
        showBadge("down1");
        listenToClose(panel());
    }
    look_ = look;
    for (const char* layerLook : kLooks)
        if (auto layer = child(std::string(layerLook) + "_Item")) layer->setVisible(look == layerLook);
}

void ProcedureItem::showBadge(const char* badge) {
    if (auto b = child(badge)) {
        // A fade still running would pull the alpha back to 0.
        rt::Tween::killTweensOf(b);
        b->setAlpha(1);
    }
}

void ProcedureItem::listenToClose(const std::shared_ptr<rt::DisplayObject>& panel) {
    if (!panel) return;
    // Dropping the old listener first keeps the card on one panel at a time, even after it has
    // changed lists.
    if (auto old = closePanel_.lock()) old->removeEventListener(closeListener_);
    closePanel_ = panel;
    // The event is raised on the panel when a card of that list is pressed, so the badges of the
    // whole list fade together. The guard is a weak reference and does not keep the card alive.
    closeListener_ = panel->addEventListener(CLOSE_SCORE, [this](rt::Event&) { closeScore(); },
                                             {.guard = weak_from_this()});
}

void ProcedureItem::closeScore() {
    if (auto panel = closePanel_.lock()) panel->removeEventListener(closeListener_);
    closePanel_.reset();
    closeListener_ = 0;
    for (const char* badge : kBadges)
        if (auto b = child(badge)) rt::Tween::to(b, BADGE_FADE_SECONDS, {{"alpha", 0.0}});
}

// --- dragging --------------------------------------------------------------------------

std::optional<ProcedureItem::Parts> ProcedureItem::findParts() {
    // The card lies in a list's content, inside the list's panel clip, on the board.
    auto content = parent();
    auto panel = content ? content->parent() : nullptr;
    auto board = panel ? std::dynamic_pointer_cast<GameMc>(panel->parent()) : nullptr;
    // Without this chain of parents, or before the board has both lists, there is no drag to work
    // out, and callers must stop.
    if (!board || !board->poolList() || !board->answerList()) return std::nullopt;
    Parts p{board, board->poolList(), board->answerList(), board->separator(), nullptr, {}, {}};
    const auto& answers = p.answers->items();
    if (!answers.empty() && answers.back()->name == EMPTY_NAME) p.slot = answers.back();
    // The masks give the visible windows of the lists, not their scrolled contents, so drop areas
    // stay put while a list scrolls.
    p.poolArea = p.pool->containerMask()->getBounds(board.get());
    p.answerArea = p.answers->containerMask()->getBounds(board.get());
    return p;
}

rt::Rectangle ProcedureItem::ghostRect(const GameMc& board) const {
    // The card's drawing need not begin at its origin: with the origin at 100 and bounds from -5,
    // the left edge is at 95.
    const rt::Point at = inSpace(*this, {0, 0}, board);
    const rt::Rectangle own = getBounds(this);
    return {at.x + own.x, at.y + own.y, own.width, own.height};
}

void ProcedureItem::press() {
    // Refuses a confirmed card, a card whose delayed look is still to come, and a second press
    // during a drag.
    if (correctStamp_ || lookPending_ > 0 || ghost_) return;
    auto parts = findParts();
    rt::Stage* stage = this->stage();
    if (!parts || !stage) return;
    board_ = parts->board;

    // Cleared at once, not faded, so that the snapshot below does not catch a badge.
    for (const char* badge : kBadges)
        if (auto b = child(badge)) {
            rt::Tween::killTweensOf(b);
            b->setAlpha(0);
        }
    const auto& list = droped_ ? parts->answers : parts->pool;
    if (auto panel = list->skinClip()) panel->dispatch(CLOSE_SCORE);

    // endDrag puts x back after every drag; y goes back only when the drop had no target.
    pressX_ = x();
    pressY_ = y();
    rt::Drag::start(self());

    // The ghost: a snapshot at the scale the card is shown at, so it stays sharp.
    const rt::Matrix toStage = getTransformationMatrix(nullptr);
    // The root of the determinant is the mean scale: doubled both ways gives 4, so 2. A card shown
    // at half size gives 0.5 and is raised to 1.
    const double shown = std::max(1.0, std::sqrt(std::abs(toStage.determinant())));
    rt::PixelMap picture = rt::snapshot(*this, shown);
    ghost_ = rt::make<rt::Bitmap>(
        picture.empty() ? nullptr : rt::Texture::fromSource(rt::TextureSource::fromPixels(std::move(picture), shown)));
    ghost_->setAlpha(GHOST_ALPHA);
    const rt::Rectangle g = ghostRect(*parts->board);
    ghost_->setPosition(g.x, g.y);
    parts->board->addChild(ghost_);
    // Keeps the picture on the card between mouse moves too.
    frame_ = addEventListener("enterFrame", [this](rt::Event&) {
        if (auto board = board_.lock(); board && ghost_) {
            const rt::Rectangle r = ghostRect(*board);
            ghost_->setPosition(r.x, r.y);
        }
    });
    setAlpha(0);

    auto stageObj = stage->self();
    stage_ = stageObj;
    const auto guard = weak_from_this();
    // Listening on the stage catches moves and the release even when the pointer is no longer over
    // the card.
    stageMove_ = stageObj->addEventListener(rt::MouseEvent::MOUSE_MOVE, [this](rt::Event&) { moved(); },
                                            {.guard = guard});
    stageUp_ = stageObj->addEventListener(rt::MouseEvent::MOUSE_UP, [this](rt::Event&) { released(); },
                                          {.guard = guard});
    target_ = Target::None;
    dropIndex_ = -1;
}

void ProcedureItem::moved() {
    auto parts = findParts();
    if (!parts) return;
    const rt::Rectangle g = ghostRect(*parts->board);
    if (ghost_) ghost_->setPosition(g.x, g.y);
    // Starting from no target means that a rule returning early leaves nothing from the previous
    // move for released to act on.
    target_ = Target::None;
    dropIndex_ = -1;
    if (droped_) answerRules(*parts, g);
    else poolRules(*parts, g);
    if (target_ == Target::None) dropIndex_ = -1;
}

void ProcedureItem::poolRules(const Parts& p, const rt::Rectangle& g) {
    const rt::Rectangle& a = p.answerArea;
    // The picture's centre must be right of the area's left edge, and its left edge left of the
    // area's middle. For an area at 500, 380 wide, and a card 360 wide, x must lie between 320 and
    // 690. There is no lower limit, so a card held below the list still counts.
    const bool overAnswers =
        g.x + g.width / 2 > a.x && g.bottom() > a.y && g.x < a.x + a.width / 2;
    // Without a slot the answer list is full and takes no further card from the pool.
    if (!overAnswers || !p.slot) {
        p.separator->setVisible(false);
        setSlotGlow(p, false);
        return;
    }
    const auto& items = p.answers->items();
    const int slotIndex = static_cast<int>(items.size()) - 1;
    // Touching the visible slot wins over the computed place. Inserting at the slot's own index
    // puts the card before it, so the slot stays last.
    if (p.slot->visible() && overlaps(g, p.slot->getBounds(p.board.get()))) {
        target_ = Target::IntoAnswers;
        dropIndex_ = slotIndex;
        setSlotGlow(p, true);
        p.separator->setVisible(false);
        return;
    }
    setSlotGlow(p, false);
    const int d = p.indexIn(*p.answers, g);
    // The range is tested before the element is read. A locked card refuses the drop, since an
    // insertion there would push it off its confirmed place.
    if (d < 0 || d > slotIndex || locked(items[static_cast<std::size_t>(d)])) {
        p.separator->setVisible(false);
        return;
    }
    target_ = Target::IntoAnswers;
    dropIndex_ = d;
    showSeparator(p, a.x, p.topOf(*items[static_cast<std::size_t>(d)]) - SEPARATOR_ABOVE);
}

void ProcedureItem::answerRules(const Parts& p, const rt::Rectangle& g) {
    const rt::Rectangle& pool = p.poolArea;
    const rt::Rectangle& a = p.answerArea;
    // The pool is tested first, so a card touching both areas goes back to the pool.
    if (overlaps(g, pool)) {
        const auto& cards = p.pool->items();
        const int count = static_cast<int>(cards.size());
        int d = p.indexIn(*p.pool, g);
        // Anything past the last card means append: with 3 cards, 5 becomes 3, and the separator
        // is drawn below the last one.
        if (d > count - 1) d = count;
        if (d < 0) {
            p.separator->setVisible(false);
            return;
        }
        target_ = Target::IntoPool;
        dropIndex_ = d;
        double y = pool.y - SEPARATOR_ABOVE;  // an empty pool: at its top
        if (d < count) y = p.topOf(*cards[static_cast<std::size_t>(d)]) - SEPARATOR_ABOVE;
        else if (count > 0) y = p.topOf(*cards.back()) + g.height - SEPARATOR_ABOVE;
        showSeparator(p, pool.x, y);
        return;
    }
    const bool overAnswers = g.x + g.width / 2 > a.x && g.bottom() > a.y && g.x < a.x + a.width / 2;
    if (!overAnswers) {
        p.separator->setVisible(false);
        return;
    }
    setSlotGlow(p, false);
    const auto& items = p.answers->items();
    const int count = static_cast<int>(items.size());
    const int own = indexOf(*p.answers, this);
    int d = p.indexIn(*p.answers, g);
    if (d > count - 1) {
        // Nothing may go behind the slot. Only a full list, which has no slot, lets a card move to
        // the very end.
        if (p.slot) {
            p.separator->setVisible(false);
            return;
        }
        d = count;
    }
    // The clamp only keeps the read valid for a negative index, which the next test rejects. The
    // list holds at least this card, so back() exists.
    const auto& at = d == count ? items.back() : items[static_cast<std::size_t>(std::max(d, 0))];
    // Both the card's own index and the one after it would leave it where it is: for a card at 2,
    // these are 2 and 3.
    if (d < 0 || d == own || d == own + 1 || locked(at)) {
        p.separator->setVisible(false);
        return;
    }
    target_ = Target::Move;
    dropIndex_ = d;
    const double y = d == count ? p.topOf(*items.back()) + g.height - SEPARATOR_ABOVE
                                : p.topOf(*items[static_cast<std::size_t>(d)]) - SEPARATOR_ABOVE;
    showSeparator(p, a.x, y);
}

void ProcedureItem::showSeparator(const Parts& p, double x, double y) const {
    p.separator->setPosition(x, y);
    p.separator->setVisible(true);
}

void ProcedureItem::setSlotGlow(const Parts& p, bool on) const {
    // An empty optional takes the glow away.
    if (p.slot) p.slot->setGlow(on ? std::optional<rt::GlowFilter>(GLOW) : std::nullopt);
}

void ProcedureItem::released() {
    auto parts = findParts();
    // Copied before endDrag, which resets both.
    const Target target = target_;
    const int d = dropIndex_;
    endDrag();
    if (!parts) return;
    parts->separator->setVisible(false);
    setSlotGlow(*parts, false);
    auto me = std::static_pointer_cast<ProcedureItem>(self());
    switch (target) {
        case Target::IntoAnswers:
            parts->pool->removeItem(me);
            parts->answers->addItemAt(me, d);
            if (auto icon = child("optionIcon")) icon->setVisible(false);
            if (auto icon = child("numberIcon")) icon->setVisible(true);
            // Set before DROPED goes out, so that listeners find the card's list and flag in
            // agreement.
            droped_ = true;
            break;
        case Target::IntoPool:
            parts->answers->removeItem(me);
            // The index was measured in the pool, so removing the card from the answers does not
            // shift it; the minimum keeps it within the list.
            parts->pool->addItemAt(me, std::min(d, static_cast<int>(parts->pool->items().size())));
            setOrderNo("");
            if (auto icon = child("optionIcon")) icon->setVisible(true);
            if (auto icon = child("numberIcon")) icon->setVisible(false);
            droped_ = false;
            // Purple replaces any earlier colour and brings no badge.
            setColor("purple");
            break;
        case Target::Move: {
            const int own = indexOf(*parts->answers, this);
            // Taking the card out moves the later ones up by one. From 1 to 4 it is inserted at 3;
            // from 3 to 1 the index stays 1.
            const int to = d > own ? d - 1 : d;
            parts->answers->removeItem(me);
            parts->answers->addItemAt(me, to);
            break;
        }
        case Target::None:
            // The order has not changed, so no DROPED is raised and the board does not count this
            // as a move.
            setY(pressY_);
            return;
    }
    dispatch(DROPED);
}

void ProcedureItem::endDrag() {
    // Stops the drag only if it is still this card's, leaving one started by another object alone.
    if (rt::Drag::target().get() == this) rt::Drag::stop();
    if (auto stage = stage_.lock()) {
        stage->removeEventListener(stageMove_);
        stage->removeEventListener(stageUp_);
    }
    stage_.reset();
    // Zero marks no listener; dispose reads stageMove_ to tell whether a drag is still open.
    stageMove_ = stageUp_ = 0;
    removeEventListener(frame_);
    frame_ = 0;
    if (ghost_) ghost_->removeFromParent(true);
    ghost_.reset();
    setX(pressX_);
    setAlpha(1);
    target_ = Target::None;
    dropIndex_ = -1;
}

void ProcedureItem::dispose() {
    if (disposed()) return;
    // A card disposed in mid-drag would otherwise leave its picture on the board and its listeners
    // on the stage.
    if (ghost_ || stageMove_) endDrag();
    if (auto panel = closePanel_.lock()) panel->removeEventListener(closeListener_);
    closePanel_.reset();
    // Fades run on the badges, not on the card, so each badge's tween is stopped separately.
    for (const char* badge : kBadges)
        if (auto b = child(badge)) rt::Tween::killTweensOf(b);
    rt::MovieClip::dispose();
}

}  // namespace korvelo::minigames
