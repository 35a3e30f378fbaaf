#pragma once
// What the four mini-game pop-ups share: the pop-up pattern with their
// departures (the "DropDown" and "LiftUp" effects played when a transition is
// made, "modalOpened" before input is enabled, no handlers on or off since
// their clips wire their own controls, every event raised whether or not
// anyone listens), and their data: the step's parameter list, kept as it was
// set and returned by `data`; disposal forgets it.
//
// Input is on from the start, so the first hot spot of a walkthrough already
// takes a click while the pop-up slides in.

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::minigames {

class MiniGameModal : public screens::BaseModal {
public:
    static constexpr Pattern PATTERN{.handlers = false,
                                     .openedBeforeInput = true,
                                     .alwaysRaise = true,
                                     .inSound = "DropDown",
                                     .outSound = "LiftUp"};

    void setData(rt::Value data) override { data_ = std::move(data); }
    [[nodiscard]] rt::Value data() const override { return data_; }
    void dispose() override;

protected:
    MiniGameModal() : BaseModal(PATTERN) {}

private:
    rt::Value data_;
};

}  // namespace korvelo::minigames
