#pragma once
// The group transitions of a cell (one depth plane), over its columns'
// builders.
//
// For each bit, every column in the cell's order builds that bit with its
// own default timing; each column timeline gets the label "columnIn" /
// "columnOut" and its position at its end and is started. The camera's
// column is waited for and placed with the timing's column settings; the
// columns beside it run on their own. The groups of a mask run one after
// another. The cell view makes it with the cell model and disposes it.

#include <memory>

#include "runtime/Events.hpp"
#include "scene/helpers/animation/GroupTimelines.hpp"
#include "scene/interfaces/IAnimContainer.hpp"

namespace korvelo::scene {

class BaseCell;

class CellAnim : public rt::EventDispatcher, public IAnimContainer {
public:
    explicit CellAnim(const std::shared_ptr<BaseCell>& cell);

    std::shared_ptr<rt::Timeline> transitionIn(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                               int cell = 0, bool kill = true, bool skipExist = false,
                                               bool defaultPositon = true) override;
    std::shared_ptr<rt::Timeline> transitionOut(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                                int cell = 0, bool kill = true, bool skipExist = false,
                                                bool defaultPositon = true) override;
    [[nodiscard]] const std::string& state() const override { return groups_->state(); }
    void setState(std::string state) override { groups_->setState(std::move(state)); }
    [[nodiscard]] std::shared_ptr<BaseModel> model() const override;
    [[nodiscard]] std::shared_ptr<BaseCell> cell() const { return cell_.lock(); }

    /// Stops its timelines, kills every column's builder, state "none".
    void kill() override;
    /// Stops the tweens of the builder and of the cell view and every
    /// registered timeline; lets go of the cell.
    void dispose();

private:
    std::shared_ptr<rt::Timeline> build(bool in, unsigned group, const std::optional<AnimTiming>& timing, int cell,
                                        bool kill, bool skipExist, bool defaultPositon);

    std::weak_ptr<BaseCell> cell_;
    std::shared_ptr<GroupTimelines> groups_;
};

}  // namespace korvelo::scene
