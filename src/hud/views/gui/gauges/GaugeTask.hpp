#pragma once
// The special-task gauges: the task's garments in garment type sets and the
// items left (`count`, never below 0) in `mcTaskLabel.txtValue`.
// GaugeTaskLabel (McGaugeTaskLabel) shows the garment to relabel in
// `mcGarment`; GaugeTaskTransfer (McGaugeTaskTransfer) the garment to take
// away in `mcGarmentFrom` and the one to put in its place in `mcGarmentTo`.
// A garment given before set-up is shown at set-up.

#include <string>
#include <vector>

#include "hud/views/gui/GarmentPictures.hpp"
#include "hud/views/gui/HudClip.hpp"

namespace korvelo {

class GaugeTask : public GaugeClip {
public:
    [[nodiscard]] int count() const { return count_; }
    void setCount(int v);
    void dispose() override;

protected:
    /// The type sets by child name, in order.
    explicit GaugeTask(std::vector<std::string> sets) : setNames_(std::move(sets)) {}
    void setUp() override;
    /// Shows garment ids[i] of `type` in type set i.
    void showGarments(std::vector<int> ids, std::string type);

private:
    void redraw();
    void drawGarments();
    std::vector<std::string> setNames_;
    std::vector<GarmentTypeSet> sets_;
    std::vector<int> ids_;
    std::string type_;
    int count_ = 0;
};

class GaugeTaskLabel : public GaugeTask {
public:
    static std::shared_ptr<GaugeTaskLabel> create(const ClipPack& pack);
    void setGarment(int garmentId, const std::string& garmentType) { showGarments({garmentId}, garmentType); }
    GaugeTaskLabel() : GaugeTask({"mcGarment"}) {}
};

class GaugeTaskTransfer : public GaugeTask {
public:
    static std::shared_ptr<GaugeTaskTransfer> create(const ClipPack& pack);
    /// Both garments are of one type.
    void setGarment(int garmentIdFrom, int garmentIdTo, const std::string& garmentType) {
        showGarments({garmentIdFrom, garmentIdTo}, garmentType);
    }
    GaugeTaskTransfer() : GaugeTask({"mcGarmentFrom", "mcGarmentTo"}) {}
};

}  // namespace korvelo
