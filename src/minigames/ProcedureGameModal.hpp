#pragma once
// The procedure game's pop-up: a plain container with the walkthroughs'
// transitions (MiniGameModal.hpp) that carries the board GameMc.
//
// It reports the board's design size, 900 × its horizontal scale by 540 × its
// vertical scale, whatever is drawn, so the modal manager centres it and the
// slides move it by that height. It makes the board when it first stands on
// the stage.
//
// `data` is the step's parameter list, the procedure id first ([2]); setting
// it loads the game and starts the board:
//   * the pool: one action per ProcActions row, in table order;
//   * loadData(id): the Procedures row of the id, whose description is the
//     instruction;
//   * loadSteps(id): every ProcSteps row joined with every ProcActions row
//     whose actionID equals its actionId, those of the procedure, ascending
//     by action id; their ids are the correct order. A step whose action has
//     no row drops out.
// A procedure without a row, or without steps, leaves nothing to play: the
// pop-up writes a trace line and raises a plain "MiniGameEnd" (no result) at
// once, so the interaction goes on without an entry or effects; the opener
// therefore listens before it sets `data`.

#include <memory>
#include <vector>

#include "app/utils/IModal.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "minigames/GameMc.hpp"
#include "minigames/MiniGameModal.hpp"

namespace korvelo::minigames {

class ProcedureGameModal : public MiniGameModal {
public:
    static constexpr double DESIGN_WIDTH = 900;
    static constexpr double DESIGN_HEIGHT = 540;

    struct Step {
        int id = 0;  ///< the step's action id
        std::string action;
        int procedureId = 0;
    };

    explicit ProcedureGameModal(std::shared_ptr<const rt::ClipLibrary> pack);
    /// The pop-up class the modal manager makes it from.
    static app::ModalClass popUpClass(std::shared_ptr<const rt::ClipLibrary> pack);

    [[nodiscard]] double width() const override { return DESIGN_WIDTH * scaleX(); }
    [[nodiscard]] double height() const override { return DESIGN_HEIGHT * scaleY(); }

    void setData(rt::Value data) override;

    [[nodiscard]] static std::vector<Step> loadSteps(int procedureId);
    [[nodiscard]] static std::shared_ptr<db::ProcedureData> loadData(int procedureId);

    /// The board (null before the pop-up first stood on the stage).
    [[nodiscard]] const std::shared_ptr<GameMc>& board() const { return board_; }

protected:
    void initDisplayList() override;

private:
    void load();

    std::shared_ptr<const rt::ClipLibrary> pack_;
    std::shared_ptr<GameMc> board_;
    bool pending_ = false;
};

}  // namespace korvelo::minigames
