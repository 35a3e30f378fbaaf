#pragma once
// The places where customers stand at a rack or a cash point, read once
// from the container record's CharPositionData.
//
// A container has up to two sides: N (charZPosition holds exactly "-1") and
// P (exactly "+1"; "1" opens nothing). Each side lists its spots
// (charXPositionN / charXPositionP, split at commas): "0" and "false" mark a
// spot nobody can use, any other entry names the figure views a customer may
// take there, joined by ";". `avaibleN` / `avaibleP` are the indices of the
// usable spots in entry order; `spacesN` / `spacesP` hold one visitor counter
// per entry, usable or not, each 0.
//
// The side selector z of the counting queries: -1 the N side alone, +1 the
// P side alone, anything else both. A side counts only when it exists, so a
// container without usable spots on the selected sides is full.

#include <vector>

namespace korvelo::db {
class CharPositionData;
}

namespace korvelo::floor {

class CharSpots {
public:
    /// No record: no side and no spot.
    explicit CharSpots(const db::CharPositionData* data);

    [[nodiscard]] const std::vector<int>& avaibleN() const { return avaibleN_; }
    [[nodiscard]] const std::vector<int>& avaibleP() const { return avaibleP_; }
    [[nodiscard]] std::vector<int>& spacesN() { return spacesN_; }
    [[nodiscard]] std::vector<int>& spacesP() { return spacesP_; }
    [[nodiscard]] const std::vector<int>& spacesN() const { return spacesN_; }
    [[nodiscard]] const std::vector<int>& spacesP() const { return spacesP_; }
    [[nodiscard]] bool isAvaibleZN() const { return zn_; }
    [[nodiscard]] bool isAvaibleZP() const { return zp_; }

    /// Usable spots on the selected sides that exist.
    [[nodiscard]] int getCapacity(int z = 0) const;
    /// Visitors counted on the selected sides that exist.
    [[nodiscard]] int getVisitorCount(int z = 0) const;
    /// Capacity at most the visitor count.
    [[nodiscard]] bool isFull(int z = 0) const;

private:
    [[nodiscard]] bool countsN(int z) const { return zn_ && z != 1; }
    [[nodiscard]] bool countsP(int z) const { return zp_ && z != -1; }

    std::vector<int> avaibleN_, avaibleP_;
    std::vector<int> spacesN_, spacesP_;
    bool zn_ = false, zp_ = false;
};

}  // namespace korvelo::floor
