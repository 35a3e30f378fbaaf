#pragma once
// The waiting-request counter on McGaugeInteraction: holds the customers'
// requests that wait for the player, without owning them, and shows how
// many; fully transparent at 0, keeping its room in the layout. It takes no
// pointer input and shows its "disabled" look. Unlike the other gauges it
// reports its drawn size without its scale and ignores writes of its size.

#include <memory>
#include <vector>

#include "hud/views/gui/HudClip.hpp"

namespace korvelo {

class GaugeInteraction : public GaugeClip {
public:
    static std::shared_ptr<GaugeInteraction> create(const ClipPack& pack);

    /// A request as the counter holds it: only its identity counts (the
    /// customer's interaction is passed as it is).
    using Request = std::shared_ptr<const void>;

    /// Appends a request; count = the number held.
    void addInteraction(const Request& request);
    /// Removes a request held; one not held changes nothing.
    void removeInteraction(const Request& request);
    /// Forgets every request; count 0.
    void clear();
    [[nodiscard]] std::size_t size() const { return requests_.size(); }

    [[nodiscard]] double count() const { return count_; }
    /// A different value (never below 0) redraws and raises "stateChanged"
    /// (GaugeEvent, null data, not bubbling); the same value does nothing.
    void setCount(double v);

    [[nodiscard]] double width() const override { return drawnW_; }
    [[nodiscard]] double height() const override { return drawnH_; }
    void setWidth(double) override {}
    void setHeight(double) override {}

    GaugeInteraction() = default;

protected:
    void setUp() override;

private:
    void redraw();
    std::vector<std::weak_ptr<const void>> requests_;
    double count_ = 0;
};

}  // namespace korvelo
