#pragma once
// The card of one action in the procedure game, on the symbol ProcedureItem.
//
// A card lies in the board's action pool or in its answer list (both
// ScrollableControl lists, see GameMc.hpp) and is dragged with the pointer
// between them or within the answer list. While it is dragged a half-opaque
// snapshot of it, the ghost, follows the pointer on top of the board, the
// card itself turns transparent, and the board's separator line shows where
// it would land. Terms (all in the board's space): G the ghost's rectangle,
// h its height, A and P the viewports of the answer list and the pool; the
// index of a place in a list is d = ceil(y' / h), y' the ghost's top in that
// list's content (its scroll included). The ghost is over the answer list
// when G's centre lies right of A's left edge, G's bottom below A's top and
// G's left edge left of A's middle; it is over the pool when G and P overlap.
//
//   from the pool   the empty slot (last in the answer list while it has
//                   room) glows white while the ghost overlaps it, and a
//                   release there appends the card; elsewhere over the answer
//                   list the card goes before element d, never before a
//                   locked card, the separator 8 above that element.
//   in the list     over the pool it goes to pool place d (d past the last
//                   card: the end, the separator at the last card's top + h
//                   − 8; an empty pool takes it at 0, the separator at the
//                   pool's top); over the answer list it moves to place d,
//                   except its own place and the one just below it (both
//                   leave it where it is) and before a locked card; d past
//                   the last element is the end only in a full list.
//   a release       without a place puts the card back and raises nothing;
//                   with one it lands there, opaque, and raises "DROPED".
//                   A card back in the pool loses its number and takes the
//                   look "purple".
//
// Looks (setColor): "green" locks a card not yet locked and shows its +2
// badge; "yellow", and "blue" in the pool, show its −1 badge; the look's
// layer is shown and the four others hidden. A card with a badge hears
// "CLOSE_SCORE" on the panel clip of its list, raised when any card of that
// list is pressed, and fades its badges out over 0.5 s once. A locked card
// ignores presses, and so does a card whose look the board has yet to give
// (`awaitLook`), so a check's delayed looks always land where they were meant.

#include <memory>
#include <optional>
#include <string>

#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {
class ScrollableControl;
}

namespace korvelo::minigames {

class GameMc;

class ProcedureItem : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "ProcedureItem";
    static constexpr const char* DROPED = "DROPED";
    static constexpr const char* CLOSE_SCORE = "CLOSE_SCORE";
    static constexpr const char* EMPTY_NAME = "procedureEmpty";
    /// The empty slot's glow while a pool card's ghost lies on it.
    static constexpr rt::GlowFilter GLOW{0xFFFFFF, 1, 15, 2};
    static constexpr double GHOST_ALPHA = 0.5;
    static constexpr double SEPARATOR_ABOVE = 8;
    static constexpr double BADGE_FADE_SECONDS = 0.5;

    /// A new card of the pack's symbol, as the board makes one for the pool.
    static std::shared_ptr<ProcedureItem> make(const rt::ClipLibrary& pack, int actionId, const std::string& action);

    [[nodiscard]] int actionId() const { return actionId_; }
    /// True while the card lies in the answer list.
    [[nodiscard]] bool droped() const { return droped_; }
    /// True once the card is locked; it never clears.
    [[nodiscard]] bool correctStamp() const { return correctStamp_; }
    /// The insertion index the running drag points at, or −1.
    [[nodiscard]] int dropIndex() const { return dropIndex_; }
    /// The look last given ("" before the first).
    [[nodiscard]] const std::string& look() const { return look_; }
    /// The ghost of the running drag, or null.
    [[nodiscard]] const std::shared_ptr<rt::Bitmap>& ghost() const { return ghost_; }

    void setColor(const std::string& look);
    /// The position number shown in the answer list ("" clears it).
    void setOrderNo(const std::string& number);
    /// The board has a look on its way to this card: presses wait for it
    /// until as many lookGiven() have followed.
    void awaitLook() { ++lookPending_; }
    void lookGiven() {
        if (lookPending_ > 0) --lookPending_;
    }

    void dispose() override;

private:
    enum class Target : std::uint8_t { None, IntoAnswers, IntoPool, Move };
    struct Parts;

    void setUp(int actionId, const std::string& action);
    void press();
    void moved();
    void released();
    void endDrag();
    void poolRules(const Parts& parts, const rt::Rectangle& g);
    void answerRules(const Parts& parts, const rt::Rectangle& g);
    void showSeparator(const Parts& parts, double x, double y) const;
    void setSlotGlow(const Parts& parts, bool on) const;
    void listenToClose(const std::shared_ptr<rt::DisplayObject>& panel);
    void closeScore();
    void showBadge(const char* badge);
    [[nodiscard]] std::optional<Parts> findParts();
    [[nodiscard]] rt::Rectangle ghostRect(const GameMc& board) const;

    int actionId_ = 0;
    bool droped_ = false;
    bool correctStamp_ = false;
    int dropIndex_ = -1;
    Target target_ = Target::None;
    int lookPending_ = 0;
    std::string look_;
    double pressX_ = 0, pressY_ = 0;
    std::shared_ptr<rt::Bitmap> ghost_;
    std::weak_ptr<GameMc> board_;
    std::weak_ptr<rt::DisplayObject> stage_;
    rt::ListenerId stageMove_ = 0, stageUp_ = 0, frame_ = 0;
    std::weak_ptr<rt::DisplayObject> closePanel_;
    rt::ListenerId closeListener_ = 0;
};

}  // namespace korvelo::minigames
