/*
 * Turns the procedure id in the step's parameters into a running board. The data and the board may
 * arrive in either order, and load runs once both are there. It reads the database tables, builds
 * the pool and the correct order, and hands them to gameInit, or ends the game at once when there
 * is nothing to play.
 */
#include "minigames/ProcedureGameModal.hpp"

#include <algorithm>

#include "data/db/tables/DataBase.hpp"
#include "minigames/MiniGameEvents.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::minigames {

namespace {

// A missing table gives an empty list, and a row that does not convert to the record type is
// skipped, so callers need no null checks.
template <class Record>
std::vector<std::shared_ptr<Record>> rowsOf(const char* table) {
    std::vector<std::shared_ptr<Record>> rows;
    if (const db::Table t = db::DataBase::table(table))
        for (const rt::Value row : *t)
            if (auto r = row.recordAs<Record>()) rows.push_back(std::move(r));
    return rows;
}

}  // namespace

ProcedureGameModal::ProcedureGameModal(std::shared_ptr<const rt::ClipLibrary> pack) : pack_(std::move(pack)) {}

app::ModalClass ProcedureGameModal::popUpClass(std::shared_ptr<const rt::ClipLibrary> pack) {
    return app::ModalClass::of<ProcedureGameModal>(
        [pack = std::move(pack)] { return std::make_shared<ProcedureGameModal>(pack); });
}

void ProcedureGameModal::initDisplayList() {
    board_ = GameMc::make(*pack_);
    addChildAt(board_, 0);
    // Data set before the board existed waits until now.
    if (pending_) load();
}

void ProcedureGameModal::setData(rt::Value data) {
    MiniGameModal::setData(std::move(data));
    if (board_) load();
    else pending_ = true;
}

std::vector<ProcedureGameModal::Step> ProcedureGameModal::loadSteps(int procedureId) {
    const auto actions = rowsOf<db::ProcActionData>("ProcActions");
    std::vector<Step> steps;
    // A step is added once per matching action row, so two rows with one actionID would put the
    // step in twice.
    for (const auto& step : rowsOf<db::ProcStepData>("ProcSteps"))
        for (const auto& action : actions)
            if (action->actionID == step->actionId)
                steps.push_back({step->actionId, action->actionDesc, step->procedureId});
    std::erase_if(steps, [procedureId](const Step& s) { return s.procedureId != procedureId; });
    // Steps 7, 3, 5 become 3, 5, 7; equal ids keep their table order.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.id < b.id; });
    return steps;
}

std::shared_ptr<db::ProcedureData> ProcedureGameModal::loadData(int procedureId) {
    const db::Table t = db::DataBase::table("Procedures");
    if (!t) return nullptr;
    return t->findBy(rt::Value::object({{"procedureId", static_cast<double>(procedureId)}})).recordAs<db::ProcedureData>();
}

void ProcedureGameModal::load() {
    pending_ = false;
    const rt::Value params = data();
    // Each test protects the next: front() needs a non-empty list, and asNumber a number. A
    // failure leaves procedure null and takes the early end below.
    const bool hasId = params.isList() && !params.asList()->items.empty() && params.asList()->items.front().isNumber();
    const int id = hasId ? static_cast<int>(params.asList()->items.front().asNumber()) : 0;
    auto procedure = hasId ? loadData(id) : nullptr;
    const auto steps = procedure ? loadSteps(id) : std::vector<Step>{};
    if (!procedure || steps.empty()) {
        rt::trace("ProcedureGameModal: nothing to play for", rt::toJson(params),
                  procedure ? "(the procedure has no steps)" : "(no such procedure)");
        rt::Event end(MiniGameEvents::GAME_END, true);
        dispatchEvent(end);
        return;
    }
    std::vector<GameMc::Action> pool;
    for (const auto& action : rowsOf<db::ProcActionData>("ProcActions")) pool.push_back({action->actionID, action->actionDesc});
    std::vector<int> order;
    order.reserve(steps.size());
    for (const Step& s : steps) order.push_back(s.id);
    board_->gameInit(std::move(pool), std::move(order), procedure->description);
}

}  // namespace korvelo::minigames
