/*
 * Stores mini-game ids with their pop-up classes in one shared vector, searched from the front,
 * which also preserves the order in which ids were entered.
 */
#include "app/utils/MiniGameRegistry.hpp"

#include <algorithm>
#include <utility>

namespace korvelo::app {

namespace {

std::vector<std::pair<std::string, ModalClass>>& entries() {
    static std::vector<std::pair<std::string, ModalClass>> table;
    return table;
}

}  // namespace

void MiniGameRegistry::add(const std::string& id, ModalClass popUpClass) {
    auto& table = entries();
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == id; });
    // Replacing in place keeps the id's position in ids() and leaves one entry per id, so find()
    // can stop at its first match.
    if (it != table.end()) it->second = std::move(popUpClass);
    else table.emplace_back(id, std::move(popUpClass));
}

std::optional<ModalClass> MiniGameRegistry::find(std::string_view id) {
    for (const auto& [name, popUpClass] : entries())
        if (name == id) return popUpClass;
    return std::nullopt;
}

std::vector<std::string> MiniGameRegistry::ids() {
    std::vector<std::string> out;
    for (const auto& e : entries()) out.push_back(e.first);
    return out;
}

void MiniGameRegistry::clear() { entries().clear(); }

}  // namespace korvelo::app
