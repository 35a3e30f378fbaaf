/*
 * Keeps at most one toggle button recorded as selected, and finds groups by id through a shared
 * registry. addItem listens to a button's selection and group changes; onSelectedChange clears the
 * other members and passes the choice to setSelectedItem, which announces it. Members are held
 * weakly, while the registry owns its groups until they are killed or replaced.
 */
#include "kit/ui/controlers/RadioGroup.hpp"

#include <algorithm>
#include <stdexcept>

namespace korvelo {

std::map<std::string, std::shared_ptr<RadioGroup>>& RadioGroup::radioGroups() {
    static std::map<std::string, std::shared_ptr<RadioGroup>> registry;
    return registry;
}

std::shared_ptr<RadioGroup> RadioGroup::create(const std::string& id) {
    auto g = std::shared_ptr<RadioGroup>(new RadioGroup(id));
    // A second group with the same id takes over the entry; the earlier one lives on only while
    // something else holds it.
    radioGroups()[id] = g;
    return g;
}

std::shared_ptr<RadioGroup> RadioGroup::getRaidoGroup(const std::string& id) {
    auto it = radioGroups().find(id);
    return it == radioGroups().end() ? nullptr : it->second;
}

void RadioGroup::unsubscribe(Member& m) {
    if (auto b = m.button.lock()) {
        b->removeEventListener(m.selectedSub);
        b->removeEventListener(m.groupSub);
    }
    m.selectedSub = m.groupSub = 0;
}

void RadioGroup::killMembers() {
    auto self = shared_from_this();
    // Unsubscribing comes before setGroup, so a group change raised by that call no longer reaches
    // onGroupChange. The loop works on copies, which is why the ids in the real list are zeroed
    // afterwards.
    for (auto& m : std::vector(items_)) {
        unsubscribe(m);
        if (auto b = m.button.lock()) b->setGroup(nullptr);
    }
    for (auto& m : items_) m.selectedSub = m.groupSub = 0;
}

void RadioGroup::killRadioGroup(const std::shared_ptr<RadioGroup>& group) {
    if (!group) return;
    group->killMembers();
    auto it = radioGroups().find(group->_id);
    // The entry goes only if it still points to this group, so a newer group registered under the
    // same id stays.
    if (it != radioGroups().end() && it->second == group) radioGroups().erase(it);
}

void RadioGroup::killRadioGroup(const std::string& id) {
    auto g = getRaidoGroup(id);
    if (!g) return;
    killRadioGroup(g);
}

std::shared_ptr<ToggleButton> RadioGroup::getItem(int index) const {
    if (index < 0 || index >= count()) throw std::out_of_range("RadioGroup.getItem: index out of range");
    // Can be null for a valid index, when the button has expired.
    return items_[static_cast<std::size_t>(index)].button.lock();
}

void RadioGroup::addItem(const std::shared_ptr<ToggleButton>& button) {
    if (!button) return;
    for (const auto& m : items_)
        if (m.button.lock() == button) return;
    Member m;
    m.button = button;
    std::weak_ptr<RadioGroup> weakGroup = std::static_pointer_cast<RadioGroup>(shared_from_this());
    std::weak_ptr<ToggleButton> weakButton = button;
    // Neither subscription keeps the group alive.
    m.selectedSub = button->addEventListener(
        AbstractButton::SELECTED_CHANGE_EVENT,
        [weakGroup, weakButton](rt::Event&) {
            auto g = weakGroup.lock();
            auto b = weakButton.lock();
            if (g && b) g->onSelectedChange(b);
        },
        {.owner = this, .slot = "selectedChange"});
    m.groupSub = button->addEventListener(
        ToggleButton::GROUP_CHANGE_EVENT,
        [weakGroup, weakButton](rt::Event&) {
            auto g = weakGroup.lock();
            auto b = weakButton.lock();
            if (g && b) g->onGroupChange(b);
        },
        {.owner = this, .slot = "groupChange"});
    items_.push_back(m);
}

// Null clears the selection; a button that is not a member throws. The new item is stored before
// the event is sent, so a listener reads the new selection, and if setSelected leads back here
// through onSelectedChange, the comparison finds no change and sends no second event.
void RadioGroup::setSelectedItem(const std::shared_ptr<ToggleButton>& button) {
    if (button) {
        bool member = std::any_of(items_.begin(), items_.end(), [&](const Member& m) { return m.button.lock() == button; });
        if (!member) throw std::invalid_argument("This radiogroup doen't contain this elemnt!");
    }
    auto keep = shared_from_this();
    if (button != _selectedItem.lock()) {
        _selectedItem = button;
        ItemEvent e(ItemEvent::SELECTED_ITEM_CHANGED, button);
        dispatchEvent(e);
    }
    if (button) button->setSelected(true);
}

void RadioGroup::onSelectedChange(const std::shared_ptr<ToggleButton>& member) {
    if (member->selected()) {
        // While this is set, members being switched off skip the branch below. When B replaces A,
        // A's own notification would otherwise select A again or announce an empty selection
        // before B is stored.
        lockEvent = true;
        for (auto& m : std::vector(items_)) {
            auto b = m.button.lock();
            if (b && b != member) b->setSelected(false);
        }
        lockEvent = false;
        setSelectedItem(member);
        return;
    }
    if (!lockEvent && member == _selectedItem.lock()) {
        // The current item was switched off directly: it is turned back on unless an empty
        // selection is allowed.
        if (!_allowNoSelection) member->setSelected(true);
        else setSelectedItem(nullptr);
    }
}

void RadioGroup::onGroupChange(const std::shared_ptr<ToggleButton>& member) {
    // Only a button that has moved to another group, or to none, is dropped.
    if (member->group().get() == this) return;
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Member& m) { return m.button.lock() == member; });
    if (it == items_.end()) return;
    unsubscribe(*it);
    items_.erase(it);
}

void RadioGroup::clear() {
    if (auto g = getRaidoGroup(_id)) {
        // Iterates a copy because setGroup can raise a group change while the subscription is
        // still active, and onGroupChange then erases from the live list.
        for (auto& m : std::vector(g->items_)) {
            if (auto b = m.button.lock()) {
                b->setGroup(nullptr);
                b->removeEventListener(m.selectedSub);
            }
        }
    }
    for (auto& m : items_) unsubscribe(m);
    items_.clear();
}

}  // namespace korvelo
