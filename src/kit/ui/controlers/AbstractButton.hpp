#pragma once
// A button over an editor-drawn clip: shows the frame of each pointer state
// by the clip's frame labels ("up", "over", "down", "selected",
// "selected_over", "selected_down", "disabled"), keeps a disabled state and a
// free payload, writes its name onto the clip as `_name`, and hands out the
// clip's pointer signals. The button is not a display object: the clip stays
// where its owner put it.
//
// The button's own reaction to a pointer notification (flags, frame, the
// re-raised event, a toggle's new selection and what that sets off in its
// group) is complete before the handlers of the matching signal run.

#include <memory>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/signals/Signals.hpp"

namespace korvelo {

class RadioGroup;

class AbstractButton : public rt::EventDispatcher {
public:
    static constexpr const char* SELECTED_CHANGE_EVENT = "selectedChange";
    static constexpr const char* DISABLED_CHANGE_EVENT = "disabledChange";

    static std::shared_ptr<AbstractButton> create(const std::shared_ptr<rt::DisplayObject>& clip,
                                                  const std::string& name = "");
    ~AbstractButton() override;

    /// The clip's pointer signals (null after dispose).
    [[nodiscard]] rt::PointerSignalSet* signals() const { return _signals.get(); }
    [[nodiscard]] const std::string& label() const { return _label; }
    /// Stores the text and shows it in the clip's `txtLabel` when it has one.
    void setLabel(const std::string& text);
    [[nodiscard]] const rt::Value& data() const { return _data; }
    void setData(rt::Value v) { _data = std::move(v); }

    [[nodiscard]] int upIndex() const { return _upIndex; }
    [[nodiscard]] int downIndex() const { return _downIndex; }
    [[nodiscard]] int selectedDownIndex() const { return _selectedDownIndex; }
    [[nodiscard]] int selectedIndex() const { return _selectedIndex; }
    [[nodiscard]] int overIndex() const { return _overIndex; }
    [[nodiscard]] int selectedOverIndex() const { return _selectedOverIndex; }
    [[nodiscard]] int disabledIndex() const { return _disabledIndex; }
    void setUpIndex(int f) { _upIndex = f; }
    void setDownIndex(int f) { _downIndex = f; }
    void setSelectedDownIndex(int f) { _selectedDownIndex = f; }
    void setSelectedIndex(int f) { _selectedIndex = f; }
    void setOverIndex(int f) { _overIndex = f; }
    void setSelectedOverIndex(int f) { _selectedOverIndex = f; }
    void setDisabledIndex(int f) { _disabledIndex = f; }

    [[nodiscard]] bool disabled() const { return _disabled; }
    void setDisabled(bool v);

    [[nodiscard]] const std::shared_ptr<rt::DisplayObject>& host() const { return _host; }
    /// The clip's `_name`.
    [[nodiscard]] std::string name() const;
    void setName(const std::string& n);

    /// Ends the subscriptions, empties the signals, lets go of the clip.
    void dispose();

    /// The wrapped clip (public, like `host`).
    std::shared_ptr<rt::DisplayObject> _host;

protected:
    AbstractButton() = default;
    void construct(const std::shared_ptr<rt::DisplayObject>& clip, const std::string& name);
    /// The handler of the clip's five pointer notifications.
    virtual void buttonListener(rt::Event& e);
    /// Shows a frame of the clip (clips without frames stay as they are).
    void showFrame(int frame);
    /// Re-raises a pointer notification from the button.
    void reraise(rt::Event& e);

    // Kit-internal state (the "com.zemtrak" scope): open to the kit's
    // button classes and radio groups only.
    friend class RadioGroup;
    bool _selected = false;
    bool _disabled = false;
    bool _mouseOver = false;
    bool _mouseDown = false;
    std::weak_ptr<RadioGroup> _group;
    [[nodiscard]] bool mouseOver() const { return _mouseOver; }
    virtual void setMouseOver(bool v);
    [[nodiscard]] bool mouseDown() const { return _mouseDown; }
    virtual void setMouseDown(bool v);

    std::string _label;
    int _upIndex = 1;
    int _downIndex = -1;
    int _selectedDownIndex = -1;
    int _selectedIndex = -1;
    int _overIndex = -1;
    int _selectedOverIndex = -1;
    int _disabledIndex = -1;
    std::unique_ptr<rt::PointerSignalSet> _signals;
    rt::Value _data = rt::Value::object();

private:
    std::vector<rt::ListenerId> subscriptions_;
};

}  // namespace korvelo
