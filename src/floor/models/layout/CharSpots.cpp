/*
 * Parses a container's spot lists in the constructor and answers the counting queries from them.
 * The sides and usable indices have no setter, while the counters change through the references
 * that spacesN and spacesP hand out, so getVisitorCount adds them up afresh on each call.
 */
#include "floor/models/layout/CharSpots.hpp"

#include <numeric>
#include <string>

#include "data/db/datas/StockRecords.hpp"

namespace korvelo::floor {

namespace {

std::string textOf(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }

void readSide(const std::shared_ptr<rt::List>& entries, std::vector<int>& usable, std::vector<int>& counters) {
    if (!entries) return;
    for (std::size_t i = 0; i < entries->items.size(); ++i) {
        // Counting before the usability test keeps the counters aligned with the entries: "0",
        // "front", "false", "side" give four counters and the usable indices 1 and 3, which
        // address those same counters.
        counters.push_back(0);
        const std::string entry = textOf(entries->items[i]);
        if (entry != "0" && entry != "false") usable.push_back(static_cast<int>(i));
    }
}

int sum(const std::vector<int>& counters) { return std::accumulate(counters.begin(), counters.end(), 0); }

}  // namespace

CharSpots::CharSpots(const db::CharPositionData* data) {
    if (!data) return;
    if (auto zs = data->charZs())
        for (const auto& z : zs->items) {
            zn_ = zn_ || textOf(z) == "-1";
            zp_ = zp_ || textOf(z) == "+1";
        }
    readSide(data->charXNs(), avaibleN_, spacesN_);
    readSide(data->charXPs(), avaibleP_, spacesP_);
}

int CharSpots::getCapacity(int z) const {
    return (countsN(z) ? static_cast<int>(avaibleN_.size()) : 0) + (countsP(z) ? static_cast<int>(avaibleP_.size()) : 0);
}

int CharSpots::getVisitorCount(int z) const {
    return (countsN(z) ? sum(spacesN_) : 0) + (countsP(z) ? sum(spacesP_) : 0);
}

bool CharSpots::isFull(int z) const { return getCapacity(z) <= getVisitorCount(z); }

}  // namespace korvelo::floor
