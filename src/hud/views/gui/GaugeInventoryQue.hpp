#pragma once
// The carried-garment queue of the bottom bar: a row of at most
// `maxItemCount` cards, one per garment the player has picked up, in the
// order they were added (left to right, 85 apart so that they overlap by 6).
// It holds, places and removes the cards and answers which are in which
// state; what happens to the garments is the garment handler's business.
//
// The cards' "stateChanged" events bubble through the queue, where callers
// listen. A card that reaches state 8 has already left the list when those
// listeners hear it; it slides down and goes, while the cards to its right
// close the gap. The queue remembers the time scale last set and gives it
// to every card it adds.

#include <memory>
#include <vector>

#include "hud/views/gui/GaugeInventoryItem.hpp"
#include "kit/ui/components/ACSprite.hpp"

namespace korvelo {

class GaugeInventoryQue : public ACSprite {
public:
    using Card = std::shared_ptr<GaugeInventoryItem>;
    using Cards = std::vector<Card>;
    static constexpr double GAP = -6;
    static constexpr double SLOT = GaugeInventoryItem::WIDTH + GAP;

    explicit GaugeInventoryQue(ClipPack pack);
    ~GaugeInventoryQue() override;

    /// A new card in state 1 at the end of the row, slid up into its slot;
    /// null (and nothing changes) while the queue is full.
    Card addQue(int garmentId, const std::string& garmentType, double foldingDuration, double placementDuration,
                double specialTaskDuration);
    [[nodiscard]] bool isAvaible() const { return static_cast<int>(items_.size()) < maxItemCount_; }

    /// The queue's own list, in queue order (callers only read it).
    [[nodiscard]] const Cards& items() const { return items_; }
    /// New lists in queue order: a job running (states 2, 3, 5, 7), and the
    /// cards in state 1, 4, 5, 6, 7 and 8.
    [[nodiscard]] Cards activeItems() const;
    [[nodiscard]] Cards pickedGarments() const { return inState(1); }
    [[nodiscard]] Cards ready4Fold() const { return inState(4); }
    [[nodiscard]] Cards foldingGarments() const { return inState(5); }
    [[nodiscard]] Cards foldedGarments() const { return inState(6); }
    [[nodiscard]] Cards placingGarments() const { return inState(7); }
    [[nodiscard]] Cards placedGarments() const { return inState(8); }

    /// Sets the scale on every card held now and on cards added later.
    void setTimeScale(double scale);
    [[nodiscard]] double timeScale() const { return timeScale_; }
    /// Disposes every card at once and empties the list; raises nothing.
    void clear();

    [[nodiscard]] int maxItemCount() const { return maxItemCount_; }
    /// Re-lays the row.
    void setMaxItemCount(int n);

    /// 91 × maxItemCount by 111, times the scale, whatever the cards do;
    /// writes are ignored.
    [[nodiscard]] double width() const override { return GaugeInventoryItem::WIDTH * maxItemCount_ * scaleX(); }
    [[nodiscard]] double height() const override { return GaugeInventoryItem::HEIGHT * scaleY(); }
    void setWidth(double) override {}
    void setHeight(double) override {}

    void dispose() override;

private:
    [[nodiscard]] Cards inState(int s) const;
    void onCardState(const Card& card, int state);
    void relay();
    void forget(const Card& card);

    ClipPack pack_;
    int maxItemCount_ = 5;
    double timeScale_ = 1;
    Cards items_;
    std::vector<std::pair<std::weak_ptr<GaugeInventoryItem>, rt::ListenerId>> listening_;
};

}  // namespace korvelo
