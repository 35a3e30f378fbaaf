/*
 * Runs a board on which the player moves step cards from a pool list into a result list and has
 * their order checked against correctOrder_. Setup on the stage and gameInit() may come in either
 * order; the later one calls start(), which deals the cards. Each drop goes through onDroped(),
 * and the okay button leads to check(). Score and counters carry over from check to check until
 * the last step is right; then won(), showResult() and reportResult() follow, ending in a GAME_END
 * event.
 */
#include "minigames/GameMc.hpp"

#include <algorithm>
#include <cmath>

#include "kit/ui/controlers/ScrollableControl.hpp"
#include "kit/ui/controlers/VScrollerControl.hpp"
#include "minigames/GameParts.hpp"
#include "minigames/MiniGameEvents.hpp"
#include "minigames/ProcedureItem.hpp"
#include "runtime/Random.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo::minigames {

namespace {

std::shared_ptr<ScrollableControl> makeList(const rt::MovieClip& board, const std::string& panel,
                                            const std::string& bar) {
    // The scroller is made first because the list is created with it.
    auto scroller = VScrollerControl::create(board.child(bar));
    auto list = ScrollableControl::create(board.child(panel), scroller);
    list->setVgap(GameMc::LIST_GAP);
    scroller->setSnapInterval(0);
    return list;
}

bool inOrder(const std::vector<int>& order, int id) { return std::find(order.begin(), order.end(), id) != order.end(); }

void setText(const rt::MovieClip& clip, const std::string& name, const std::string& value) {
    if (auto field = clip.childAs<rt::TextField>(name)) field->setText(value);
}

}  // namespace

std::shared_ptr<GameMc> GameMc::make(const rt::ClipLibrary& pack) {
    registerBoardParts();
    auto board = pack.createAs<GameMc>(SYMBOL);
    // The listener holds a raw pointer because a shared one, stored in the board itself, would
    // keep the board alive. The target test passes only events raised for the board, and setUp_
    // keeps a second entry to the stage from repeating the setup.
    board->addEventListener("addedToStage", [raw = board.get()](rt::Event& e) {
        if (e.target() == raw && !raw->setUp_) raw->setUp();
    });
    return board;
}

void GameMc::setUp() {
    setUp_ = true;
    stop();
    srollablePanel_pool_ = makeList(*this, "scrollPanel_pool", "mcVScroller_pool");
    srollablePanel_result_ = makeList(*this, "scrollPanel_result", "mcVScroller_result");
    if (auto sep = separator()) {
        sep->setVisible(false);
        sep->setTouchable(false);
    }
    okayButton_ = childAs<MyButton>("okayButton");
    if (okayButton_) {
        okayButton_->setEnable(false);
        okayButton_->addEventListener(rt::MouseEvent::CLICK, [this](rt::Event&) {
            // Tests enabled() again so that a click reaching a disabled button does not count as a
            // try.
            if (okayButton_->enabled()) check();
        });
    }
    if (auto help = child("helpButton"))
        help->addEventListener(rt::MouseEvent::CLICK, [this](rt::Event&) { showInstruction(); });
    for (const char* hidden : {"coverMc", "popupMc", "resultMc"})
        if (auto c = child(hidden)) c->setVisible(false);
    if (auto result = child("resultMc")) result->addEventListener(ResultMc::END, [this](rt::Event&) { reportResult(); });
    // Starts here only if gameInit() has already delivered data; otherwise gameInit() finds setUp_
    // true and starts the game itself.
    if (!actions_.empty() || !correctOrder_.empty()) start();
}

void GameMc::gameInit(std::vector<Action> actions, std::vector<int> correctOrder, std::string instruction) {
    actions_ = std::move(actions);
    correctOrder_ = std::move(correctOrder);
    insturctionMessage_ = std::move(instruction);
    if (setUp_) start();
}

void GameMc::start() {
    // A board deals its cards once; a later gameInit() replaces the stored data but adds no cards.
    if (started_) return;
    started_ = true;
    score_ = numberOfTry_ = correctCount_ = 0;
    incorrectFound_ = false;
    if (okayButton_) okayButton_->setEnable(false);
    setTitle("Ürün Değişimi: " + std::to_string(correctOrder_.size()) + " Adım");

    // The count is fixed before the loop because each turn erases the action it dealt. actions_ is
    // empty afterwards, so later code must work from the cards.
    const std::size_t total = actions_.size();
    for (std::size_t turn = 0; turn < total; ++turn) {
        const double m = static_cast<double>(actions_.size());
        // Rounds to the nearest index, which stays within 0 to m - 1. With m = 4, a draw of 0.1
        // gives floor(0.8) = 0, 0.5 gives floor(2.0) = 2 and 0.9 gives floor(3.2) = 3.
        const auto pick = static_cast<std::size_t>(std::floor(rt::random01() * (m - 1) + 0.5));
        const Action action = actions_[pick];
        auto card = ProcedureItem::make(*library(), action.id, action.action);
        card->addEventListener(ProcedureItem::DROPED, [this](rt::Event&) { onDroped(); });
        srollablePanel_pool_->addItem(card);
        actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    newEmptySlot();
    srollablePanel_pool_->vscroller()->invalidate();
    srollablePanel_result_->vscroller()->invalidate();
    showInstruction();
}

void GameMc::setTitle(const std::string& text) { setText(*this, "txtProcedureTitle", text); }

void GameMc::newEmptySlot() {
    procedureEmpty_ = library()->create("ProcedureEmptyItem");
    procedureEmpty_->stop();
    // onDroped() recognises the slot by this name when it decides whether to remove it or add a
    // new one.
    procedureEmpty_->name = ProcedureItem::EMPTY_NAME;
    procedureEmpty_->setMouseChildren(false);
    if (auto grey = procedureEmpty_->child("greyItem")) grey->setVisible(true);
    if (auto yellow = procedureEmpty_->child("yellowItem")) yellow->setVisible(false);
    srollablePanel_result_->addItem(procedureEmpty_);
}

void GameMc::showInstruction() {
    auto cover = child("coverMc");
    auto popup = childAs<PopupMc>("popupMc");
    if (!cover || !popup) return;
    cover->setVisible(true);
    // The callback may run after the board is gone, and a strong pointer to the popup inside its
    // own callback could keep the popup alive.
    std::weak_ptr<rt::DisplayObject> weakCover = cover;
    std::weak_ptr<PopupMc> weakPopup = popup;
    popup->showPopup(insturctionMessage_, [weakCover, weakPopup] {
        if (auto c = weakCover.lock()) c->setVisible(false);
        if (auto p = weakPopup.lock()) p->setVisible(false);
    });
}

void GameMc::onDroped() {
    // Takes back the yellow hint that an earlier check() may have put on the slot.
    if (procedureEmpty_) {
        if (auto grey = procedureEmpty_->child("greyItem")) grey->setVisible(true);
        if (auto yellow = procedureEmpty_->child("yellowItem")) yellow->setVisible(false);
    }
    auto& answers = *srollablePanel_result_;
    const std::size_t n = correctOrder_.size();
    const auto& items = answers.items();
    // Keeps a slot at the end only while steps are missing. With n = 3, three cards and the slot
    // make 4 elements, so the slot goes; if a card then leaves, two cards remain with no slot
    // last, and a new one is added.
    if (items.size() == n + 1 && items.back()->name == ProcedureItem::EMPTY_NAME) {
        answers.removeItem(items.back());
    } else if (!items.empty() && items.back()->name != ProcedureItem::EMPTY_NAME && items.size() != n) {
        newEmptySlot();
    }
    // Numbers start at 1 and include the slot, which therefore shows the number the next card
    // would get.
    int position = 1;
    for (const auto& element : answers.items()) {
        const std::string number = std::to_string(position++);
        if (auto card = std::dynamic_pointer_cast<ProcedureItem>(element)) card->setOrderNo(number);
        else if (auto slot = std::dynamic_pointer_cast<rt::MovieClip>(element)) setText(*slot, "nextOrderNo", number);
    }
    // check() disables the button and a drop enables it again, so each try needs at least one
    // move.
    if (okayButton_) okayButton_->setEnable(true);
    srollablePanel_pool_->vscroller()->invalidate();
    srollablePanel_result_->vscroller()->invalidate();
}

void GameMc::later(double ms, std::function<void()> fn) {
    // Drops the delays that have already fired, or the list would grow with every check.
    std::erase_if(delays_, [](const rt::Delay& d) { return !d.pending(); });
    delays_.push_back(rt::delay(ms, std::move(fn)));
}

// Colours a card after position × COLOUR_STEP_MS, so the looks appear one after another from the
// top. The card is marked as waiting at once and released when the colour is set. `look` is kept
// as a bare pointer until then, so callers must pass string literals.
void GameMc::lookLater(const std::shared_ptr<ProcedureItem>& card, const char* look, int position) {
    card->awaitLook();
    std::weak_ptr<ProcedureItem> weak = card;
    later(position * COLOUR_STEP_MS, [weak, look] {
        if (auto c = weak.lock()) {
            c->setColor(look);
            c->lookGiven();
        }
    });
}

bool GameMc::delaysPending() const {
    return std::any_of(delays_.begin(), delays_.end(), [](const rt::Delay& d) { return d.pending(); });
}

void GameMc::check() {
    ++numberOfTry_;
    incorrectFound_ = false;
    if (okayButton_) okayButton_->setEnable(false);
    srollablePanel_pool_->vscroller()->setScroll(0);
    srollablePanel_result_->vscroller()->setScroll(0);

    int p = 0;
    for (const auto& element : srollablePanel_pool_->items()) {
        auto card = std::dynamic_pointer_cast<ProcedureItem>(element);
        // A needed card left in the pool costs one point at every check; a card that belongs to no
        // step costs nothing and gets no colour.
        if (card && inOrder(correctOrder_, card->actionId())) {
            lookLater(card, "blue", p);
            --score_;
        }
        ++p;
    }

    p = 0;
    int answerCount = 0;
    for (const auto& element : srollablePanel_result_->items()) {
        auto card = std::dynamic_pointer_cast<ProcedureItem>(element);
        if (!card) continue;  // the empty slot is no card
        ++answerCount;
        const bool known = inOrder(correctOrder_, card->actionId());
        // Positions are compared only up to the first mistake. For the order 5, 2, 8 and the
        // answer 5, 8, 2: card 5 turns green for +2, card 8 is a step in the wrong place and turns
        // yellow for -1, and card 2 turns purple without scoring. A card that belongs to no step
        // turns red, also without scoring.
        if (!incorrectFound_) {
            const bool right = static_cast<std::size_t>(p) < correctOrder_.size() &&
                               card->actionId() == correctOrder_[static_cast<std::size_t>(p)];
            if (right) {
                // A card stamped in an earlier check is not scored again, so correctCount_ can add
                // up over several tries.
                if (!card->correctStamp()) {
                    lookLater(card, "green", p);
                    score_ += 2;
                    ++correctCount_;
                }
            } else {
                incorrectFound_ = true;
                lookLater(card, known ? "yellow" : "red", p);
                if (known) --score_;
            }
        } else {
            lookLater(card, known ? "purple" : "red", p);
        }
        ++p;
    }

    const auto elements = static_cast<int>(srollablePanel_result_->items().size());
    // `elements` includes the slot: with four steps, two right cards and the slot make 3, so the
    // slot turns yellow as a hint that more is needed. Its delay puts it just after the last
    // card's colour.
    if (!incorrectFound_ && elements < static_cast<int>(correctOrder_.size()) && procedureEmpty_) {
        std::weak_ptr<rt::MovieClip> slot = procedureEmpty_;
        later(answerCount * COLOUR_STEP_MS, [slot] {
            if (auto s = slot.lock()) {
                if (auto grey = s->child("greyItem")) grey->setVisible(false);
                if (auto yellow = s->child("yellowItem")) yellow->setVisible(true);
            }
        });
    }
    if (correctCount_ == static_cast<int>(correctOrder_.size())) won();
}

void GameMc::won() {
    if (auto cover = child("coverMc")) cover->setVisible(true);
    // The delay captures `this`, so it must not outlive the board; it sits in delays_, which
    // dispose() clears first.
    later(END_WAIT_MS, [this] { showResult(); });
}

void GameMc::showResult() {
    const int n = static_cast<int>(correctOrder_.size());
    // Each try after the first takes off one step's points, at most n times, so the bonus is never
    // touched. With n = 5, the third try gives the bonus plus 5 - 2 = 3 steps, and the ninth gives
    // min(8, 5) = 5 off, the bonus alone.
    const int resultScore = bonusPoints + n * stepPoints - std::min(numberOfTry_ - 1, n) * stepPoints;
    const int xp = experienceMultiplier * n;
    // "energy" carries the running score_ from check(), which can be negative after many tries,
    // while "score" carries the resultScore computed above.
    resultJson_ = "{\"numberOfTrial\":" + std::to_string(numberOfTry_) + ",\"effects\":{\"xp\":" +
                  std::to_string(xp) + ",\"energy\":" + std::to_string(score_) + ",\"score\":" +
                  std::to_string(resultScore) + "}}";
    auto panel = childAs<rt::MovieClip>("resultMc");
    if (!panel) return;
    setText(*panel, "txtNumberOfTry", std::to_string(numberOfTry_));
    setText(*panel, "txtEnergyEarned", std::to_string(score_));
    setText(*panel, "txtExperienceEarned", std::to_string(xp));
    setText(*panel, "txtScoreEarned", std::to_string(resultScore));
    // Alpha goes to 0 before the panel becomes visible, so it does not flash up fully opaque ahead
    // of the fade.
    panel->setAlpha(0);
    panel->setVisible(true);
    rt::Tween::to(panel, RESULT_FADE_SECONDS, {{"alpha", 1.0}});
}

void GameMc::reportResult() {
    if (reported_) return;
    // Set before the event goes out, so a listener that triggers END again cannot cause a second
    // GAME_END.
    reported_ = true;
    MiniGameEvents end(MiniGameEvents::GAME_END, resultJson_);
    dispatchEvent(end);
}

void GameMc::dispose() {
    if (disposed()) return;
    // Delays and the fade go first so that neither acts on parts being disposed. Cards are
    // disposed before the lists that hold them, and the base class comes last because child() is
    // still needed above.
    delays_.clear();
    if (auto panel = child("resultMc")) rt::Tween::killTweensOf(panel);
    if (srollablePanel_pool_) {
        for (const auto& item : srollablePanel_pool_->items()) item->dispose();
        srollablePanel_pool_->dispose();
    }
    if (srollablePanel_result_) {
        for (const auto& item : srollablePanel_result_->items()) item->dispose();
        srollablePanel_result_->dispose();
    }
    srollablePanel_pool_.reset();
    srollablePanel_result_.reset();
    procedureEmpty_.reset();
    okayButton_.reset();
    rt::MovieClip::dispose();
}

}  // namespace korvelo::minigames
