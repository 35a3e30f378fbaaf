/*
 * Turns pointer events into frames and a selected state. The base class's listener hook is
 * overridden here: it updates the frame, re-raises the event and, for a click, flips the state.
 */
#include "kit/ui/controlers/ToggleButton.hpp"

#include "kit/ui/controlers/RadioGroup.hpp"

namespace korvelo {

std::shared_ptr<ToggleButton> ToggleButton::create(const std::shared_ptr<rt::DisplayObject>& clip,
                                                   const std::string& name) {
    auto b = std::shared_ptr<ToggleButton>(new ToggleButton());
    b->construct(clip, name);
    return b;
}

void ToggleButton::setSelected(bool v) {
    // Stops here when nothing changes; otherwise the state is stored before the event, so
    // listeners read the new value.
    if (v == _selected) return;
    _selected = v;
    showFrame(v ? _selectedIndex : _upIndex);
    dispatch(SELECTED_CHANGE_EVENT);
}

void ToggleButton::setGroup(const std::shared_ptr<RadioGroup>& g) {
    if (g == _group.lock()) return;
    // Stored before addItem, so a nested call with the same group ends at the test above.
    _group = g;
    if (g) g->addItem(std::static_pointer_cast<ToggleButton>(shared_from_this()));
    dispatch(GROUP_CHANGE_EVENT);
}

void ToggleButton::setMouseOver(bool v) {
    _mouseOver = v;
    // An index of 0 or less counts as no such frame, and the resting frame is shown instead.
    if (_selected) showFrame(v && _selectedOverIndex > 0 ? _selectedOverIndex : _selectedIndex);
    else showFrame(v && _overIndex > 0 ? _overIndex : _upIndex);
}

void ToggleButton::setMouseDown(bool v) {
    _mouseDown = v;
    if (_selected) showFrame(v && _selectedDownIndex > 0 ? _selectedDownIndex : _selectedIndex);
    else showFrame(v && _downIndex > 0 ? _downIndex : _upIndex);
}

void ToggleButton::buttonListener(rt::Event& e) {
    if (_disabled) return;
    const std::string& t = e.type();
    if (t == "mouseOver") setMouseOver(true);
    else if (t == "mouseOut") setMouseOver(false);
    else if (t == "mouseDown") setMouseDown(true);
    else if (t == "mouseUp") setMouseDown(false);
    auto keep = shared_from_this();  // the re-raised event's handlers may drop the button
    reraise(e);
    // The flip comes after the re-raise, so click handlers still see the old state.
    if (t == "click") setSelected(!_selected);
}

}  // namespace korvelo
