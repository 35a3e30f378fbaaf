#pragma once
// The customer kinds and the spawner of customers, with the list of the
// live ones (`charAIs`, in spawn order).
//
// Kinds are registered at start-up (six: three female, three male figures,
// each with its speaker prefix and its front, back and side packs); a
// kind's position is its `resourceIndex`. Each kind counts the customers
// spawned of it; adding a kind sets every count to 0, and nothing else
// resets them, so the rotation through the kinds runs on from one level to
// the next.
//
// Spawning one customer (spawnCharacter):
//   1. the kind: drawn uniformly among all kinds until one with the smallest
//      count comes up (a uniform choice among the least spawned); its count
//      rises;
//   2. the entrance: a random row of the navigation table whose layer is an
//      entrance; with none, std::runtime_error "There is no entry location"
//      and nothing more (the count stays raised);
//   3. a CharContainer with the kind's packs in a CharLayer (view
//      CharLayerView), z 0, transitions "PopUp" / "PopDown", group 2 (the
//      customers), x -200, pivot x "center", pivot y and y at the figure's
//      feet on the plane's floor line (the figure's box ends at its feet);
//   4. the layer goes into the entrance row's scene, cell and column without
//      its in-transition (it jumps to its end when the column shows);
//   5. the customer (CharAI) is made and handed to the interaction
//      dispatcher, then given its prefix, a skin ("Clothing1" or "Clothing2"),
//      a satisfaction of 50..99, the stay time `lifetime` and its kind's index;
//   6. born at the entrance, it joins `charAIs`.
//
// `maxCount` is stored for the level flow; it does not limit spawning.
// The instance lives for the run; constructing one otherwise fails with
// std::invalid_argument "This is singleton class".

#include <memory>
#include <string>
#include <vector>

namespace korvelo {
class CharResource;
}

namespace korvelo::floor {

class CharAI;
class IInteractionDispatcher;

class CharController {
    struct Token {};

public:
    /// The placement of a new customer's layer.
    static constexpr double START_X = -200;
    static constexpr const char* LAYER_Y = "bottom";
    static constexpr const char* PIVOT_X = "center";
    static constexpr const char* PIVOT_Y = "bottom";
    static constexpr double CUSTOMER_GROUP = 2;

    struct Kind {
        std::string gender;
        std::string voicePrefix;
        /// Front, back, side.
        std::vector<std::shared_ptr<CharResource>> displayAssets;
    };

    /// Always fails: use instance().
    CharController();
    explicit CharController(Token);

    static const std::shared_ptr<CharController>& instance();
    /// Forgets the kinds, their counts, the customers and the dispatcher
    /// (tests and tools that start over).
    static void resetInstance();

    /// Appends a kind and sets every kind count to 0.
    static void addCharResource(std::string gender, std::string voicePrefix,
                                std::vector<std::shared_ptr<CharResource>> displayAssets);
    /// Makes, starts and returns one customer (see the header comment).
    /// std::logic_error without any kind.
    static std::shared_ptr<CharAI> spawnCharacter();
    /// Takes the customer out of `charAIs` (it is being removed).
    static void removeCharAI(const CharAI& customer);
    /// Removes every live customer; kinds and counts stay.
    static void clear();

    /// Where new customers get their interactions (none: they get none).
    static void setInteractionDispatcher(std::weak_ptr<IInteractionDispatcher> dispatcher);

    [[nodiscard]] const std::vector<std::shared_ptr<CharAI>>& charAIs() const { return charAIs_; }
    [[nodiscard]] const std::vector<Kind>& kinds() const { return kinds_; }
    [[nodiscard]] const std::vector<int>& kindCounts() const { return counts_; }
    [[nodiscard]] int maxCount() const { return maxCount_; }
    void setMaxCount(int count) { maxCount_ = count; }
    /// The stay time of new customers, in seconds.
    [[nodiscard]] static int lifetime() { return lifetime_; }
    static void setLifetime(int seconds) { lifetime_ = seconds; }

private:
    std::vector<Kind> kinds_;
    std::vector<int> counts_;
    std::vector<std::shared_ptr<CharAI>> charAIs_;
    std::weak_ptr<IInteractionDispatcher> dispatcher_;
    int maxCount_ = 6;
    static inline int lifetime_ = 60;
};

}  // namespace korvelo::floor
