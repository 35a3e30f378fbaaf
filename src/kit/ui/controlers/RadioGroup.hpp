#pragma once
// Makes a set of toggle buttons exclusive, optionally allowing no
// selection; keeps a static registry of groups by id and announces the
// selected button with ItemEvent "selectedItemChanged". The group refers to
// its members without owning them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/events/ItemEvent.hpp"
#include "kit/ui/controlers/ToggleButton.hpp"

namespace korvelo {

class RadioGroup : public rt::EventDispatcher {
public:
    /// Makes a group and registers it under `id`, replacing the group
    /// registered there before (which keeps working for whoever holds it).
    static std::shared_ptr<RadioGroup> create(const std::string& id);
    static std::shared_ptr<RadioGroup> getRaidoGroup(const std::string& id);
    /// Ends the given group's subscriptions to its members, sets their group
    /// to none, and unregisters the id while it still names that group.
    static void killRadioGroup(const std::shared_ptr<RadioGroup>& group);
    /// The same for the group registered under the id; nothing when none.
    static void killRadioGroup(const std::string& id);

    [[nodiscard]] int count() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] bool allowNoSelection() const { return _allowNoSelection; }
    void setAllowNoSelection(bool v) { _allowNoSelection = v; }
    [[nodiscard]] std::shared_ptr<ToggleButton> selectedItem() const { return _selectedItem.lock(); }
    /// Throws std::invalid_argument("This radiogroup doen't contain this elemnt!")
    /// for a button that is not a member.
    void setSelectedItem(const std::shared_ptr<ToggleButton>& button);
    /// Throws std::out_of_range outside 0 .. count - 1.
    [[nodiscard]] std::shared_ptr<ToggleButton> getItem(int index) const;
    [[nodiscard]] const std::string& id() const { return _id; }
    void addItem(const std::shared_ptr<ToggleButton>& button);
    void clear();

    bool lockEvent = false;

private:
    struct Member {
        std::weak_ptr<ToggleButton> button;
        rt::ListenerId selectedSub = 0;
        rt::ListenerId groupSub = 0;
    };
    explicit RadioGroup(std::string id) : _id(std::move(id)) {}
    static std::map<std::string, std::shared_ptr<RadioGroup>>& radioGroups();
    void onSelectedChange(const std::shared_ptr<ToggleButton>& member);
    void onGroupChange(const std::shared_ptr<ToggleButton>& member);
    void unsubscribe(Member& m);
    void killMembers();

    std::string _id;
    std::weak_ptr<ToggleButton> _selectedItem;
    bool _allowNoSelection = false;
    std::vector<Member> items_;
};

}  // namespace korvelo
