#pragma once
// A button with a selected state that a click flips, with its own frames,
// optionally a member of a radio group.

#include "kit/ui/controlers/AbstractButton.hpp"

namespace korvelo {

class ToggleButton : public AbstractButton {
public:
    static constexpr const char* GROUP_CHANGE_EVENT = "groupChange";

    static std::shared_ptr<ToggleButton> create(const std::shared_ptr<rt::DisplayObject>& clip,
                                                const std::string& name = "");

    [[nodiscard]] bool selected() const { return _selected; }
    /// A change shows "selected" (or "up") and raises "selectedChange",
    /// disabled or not; writing the current value does nothing.
    void setSelected(bool v);
    [[nodiscard]] std::shared_ptr<RadioGroup> group() const { return _group.lock(); }
    /// Joins a group (as addItem does) and raises "groupChange".
    void setGroup(const std::shared_ptr<RadioGroup>& g);

protected:
    ToggleButton() = default;
    void buttonListener(rt::Event& e) override;
    void setMouseOver(bool v) override;
    void setMouseDown(bool v) override;
};

}  // namespace korvelo
