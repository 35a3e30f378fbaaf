#pragma once
// The vocabulary every transition shares: the animation states, the group
// bits, the durations and eases of the named layer transitions, and the
// ordering settings of the group transitions.
//
// Ordering settings, three for each level a builder places:
//   layers  — the layers of a column (read by the column builder)
//   columns — the columns of a cell (the cell builder)
//   cells   — the cells of a scene (the scene builder)
//   group   — the order of the bits of a mask: `_groupReverse` on takes
//             them from the lowest bit up, off from the highest down
//             (`_groupStagger` and `_groupAlign` are carried, not read).
// Reverse turns the list of child timelines round (it is in model order
// otherwise). Align "start" starts the items together, each next one
// stagger seconds after the one before, their own delays ignored;
// "sequence" plays them one after another with stagger seconds between.
//
// Fluent accessors: called without a value they read the setting; with one
// (false and 0 included) they store it on this object and return a clone,
// so calls chain and every setting of the chain is kept:
//
//     auto t = AnimTiming().cellsReverse(true).cellsStagger(0.15);

#include <string>
#include <utility>

#include "runtime/tween/Ease.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo::scene {

class AnimTiming {
public:
    // Animation states, kept by every layer animator and group builder.
    static constexpr const char* TRANSITION_NONE = "none";
    static constexpr const char* IN_PROGRESS = "STATE_IN_P";
    static constexpr const char* IN_COMPLETE = "STATE_IN_C";
    static constexpr const char* OUT_PROGRESS = "STATE_OUT_P";
    static constexpr const char* OUT_COMPLETE = "STATE_OUT_C";

    // Group bits: 2 raised to (animGroup + 1).
    static constexpr unsigned GROUP_SCENE = 2;
    static constexpr unsigned GROUP_LAYER = 4;
    static constexpr unsigned GROUP_CHARS = 8;

    // Durations in seconds.
    static constexpr double DURATION_FLIP_UP = 0.8;
    static constexpr double DURATION_FLIP_DOWN = 0.8;
    static constexpr double DURATION_POP_UP = 0.75;
    static constexpr double DURATION_POP_DOWN = 1;
    static constexpr double DURATION_DROP_DOWN = 0.65;
    static constexpr double DURATION_LIFT_UP = 0.65;
    static constexpr double DURATION_SLIDE_IN = 0.35;
    static constexpr double DURATION_SLIDE_OUT = 0.35;

    // Default eases.
    static inline const rt::Ease EASE_FLIP_UP = rt::Ease::elasticOut(0.8, 0.5);
    static inline const rt::Ease EASE_FLIP_DOWN = rt::Ease::bounceOut();
    static inline const rt::Ease EASE_POP_UP = rt::Ease::elasticOut(1, 0.5);
    static inline const rt::Ease EASE_POP_DOWN = rt::Ease::bounceOut();
    static inline const rt::Ease EASE_DROP_DOWN = rt::Ease::elasticOut(0.65, 0.5);
    static inline const rt::Ease EASE_LIFT_UP = rt::Ease::bounceOut();
    static inline const rt::Ease EASE_SLIDE_IN = rt::Ease::sineOut();
    static inline const rt::Ease EASE_SLIDE_OUT = rt::Ease::sineOut();

    double _layersStagger = 0;
    std::string _layersAlign = "start";
    bool _layersReverse = false;
    double _columnsStagger = 0;
    std::string _columnsAlign = "start";
    bool _columnsReverse = false;
    double _cellsStagger = 0;
    std::string _cellsAlign = "start";
    bool _cellsReverse = false;
    double _groupStagger = 0;
    std::string _groupAlign = "sequence";
    bool _groupReverse = false;

    /// A new timing with the twelve settings copied.
    [[nodiscard]] AnimTiming clone() const { return *this; }

    [[nodiscard]] double layersStagger() const { return _layersStagger; }
    AnimTiming layersStagger(double v) { return store(_layersStagger, v); }
    [[nodiscard]] const std::string& layersAlign() const { return _layersAlign; }
    AnimTiming layersAlign(std::string v) { return store(_layersAlign, std::move(v)); }
    [[nodiscard]] bool layersReverse() const { return _layersReverse; }
    AnimTiming layersReverse(bool v) { return store(_layersReverse, v); }

    [[nodiscard]] double columnsStagger() const { return _columnsStagger; }
    AnimTiming columnsStagger(double v) { return store(_columnsStagger, v); }
    [[nodiscard]] const std::string& columnsAlign() const { return _columnsAlign; }
    AnimTiming columnsAlign(std::string v) { return store(_columnsAlign, std::move(v)); }
    [[nodiscard]] bool columnsReverse() const { return _columnsReverse; }
    AnimTiming columnsReverse(bool v) { return store(_columnsReverse, v); }

    [[nodiscard]] double cellsStagger() const { return _cellsStagger; }
    AnimTiming cellsStagger(double v) { return store(_cellsStagger, v); }
    [[nodiscard]] const std::string& cellsAlign() const { return _cellsAlign; }
    AnimTiming cellsAlign(std::string v) { return store(_cellsAlign, std::move(v)); }
    [[nodiscard]] bool cellsReverse() const { return _cellsReverse; }
    AnimTiming cellsReverse(bool v) { return store(_cellsReverse, v); }

    [[nodiscard]] double groupStagger() const { return _groupStagger; }
    AnimTiming groupStagger(double v) { return store(_groupStagger, v); }
    [[nodiscard]] const std::string& groupAlign() const { return _groupAlign; }
    AnimTiming groupAlign(std::string v) { return store(_groupAlign, std::move(v)); }
    [[nodiscard]] bool groupReverse() const { return _groupReverse; }
    AnimTiming groupReverse(bool v) { return store(_groupReverse, v); }

    /// The timeline placement an align text names: "sequence", or "start"
    /// for any other text.
    [[nodiscard]] static rt::Align align(const std::string& text) {
        return text == "sequence" ? rt::Align::Sequence : rt::Align::Start;
    }

private:
    template <class T, class V>
    AnimTiming store(T& field, V&& value) {
        field = std::forward<V>(value);
        return clone();
    }
};

}  // namespace korvelo::scene
