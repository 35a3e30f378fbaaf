#pragma once
// One achievement row on the symbol McAchievementItem (143 high, as the
// leaderboard's rows), made with one server entry {achievementId, gained}
// and showing the `Achievements` row at position achievementId - 1 (whose
// `gained` the facade has already set from the entry): the frame "up" when
// gained, else "disabled"; the icon mcIconPlaceholder at the frame labelled
// with the row's code; txtTitle and txtDescription. Drawn once it stands on
// the stage; it disposes itself when it leaves the stage.

#include <memory>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"

namespace korvelo::screens {

class AchievementItem : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "McAchievementItem";

    /// The `Achievements` row an entry names, or null when its id names none.
    [[nodiscard]] static rt::Value rowOf(const rt::Value& entry);
    /// A row for an entry, or null when its id names no `Achievements` row.
    static std::shared_ptr<AchievementItem> create(const rt::ClipLibrary& pack, const rt::Value& entry);
    explicit AchievementItem(rt::Value row);

    /// The table row shown.
    [[nodiscard]] const rt::Value& data() const { return data_; }

    void dispose() override;

private:
    void redraw();
    rt::Value data_;
};

}  // namespace korvelo::screens
