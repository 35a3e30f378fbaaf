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
#include "scene/helpers/animation/GroupAnim.hpp"

namespace korvelo::scene {

class BaseCell;

class CellAnim : public rt::EventDispatcher, public GroupAnim {
public:
    explicit CellAnim(const std::shared_ptr<BaseCell>& cell);

    [[nodiscard]] std::shared_ptr<BaseModel> model() const override;
    [[nodiscard]] std::shared_ptr<BaseCell> cell() const { return cell_.lock(); }

protected:
    std::vector<std::shared_ptr<rt::Animation>> collect(const Build& build) override;
    void killChildren() override;
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> modelView() const override;
    void forgetModel() override { cell_.reset(); }

private:
    std::weak_ptr<BaseCell> cell_;
};

}  // namespace korvelo::scene
