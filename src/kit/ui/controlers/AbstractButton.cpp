/*
 * Turns pointer notifications on a clip into button state. Construction reads the frame numbers
 * from the clip's labels and subscribes to the clip; from then on buttonListener updates the
 * flags, shows the matching frame and passes a copy of the event on to the button's own listeners.
 * An index below 1 means the clip has no such frame. Methods test the host pointer before they
 * touch the clip, because it is null after dispose.
 */
#include "kit/ui/controlers/AbstractButton.hpp"

#include "runtime/clips/MovieClip.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

namespace {
const char* const kPointerTypes[] = {"click", "mouseOver", "mouseOut", "mouseDown", "mouseUp"};
}

std::shared_ptr<AbstractButton> AbstractButton::create(const std::shared_ptr<rt::DisplayObject>& clip,
                                                       const std::string& name) {
    // Construction takes two steps because construct calls weak_from_this, which yields a usable
    // pointer only once a shared_ptr owns the button.
    auto b = std::shared_ptr<AbstractButton>(new AbstractButton());
    b->construct(clip, name);
    return b;
}

AbstractButton::~AbstractButton() {
    // The clip can outlive the button and the handlers capture a raw this, so they are taken off
    // here. After dispose the host is null and nothing is left to do.
    if (_host)
        for (auto id : subscriptions_) _host->removeEventListener(id);
}

void AbstractButton::construct(const std::shared_ptr<rt::DisplayObject>& clip, const std::string& name) {
    _host = clip;
    if (!_host) return;
    _host->props().set("_name", name);
    _signals = std::make_unique<rt::PointerSignalSet>(_host);
    _host->focusRect = false;
    // Subscribed before any caller can attach a signal handler, so the
    // button's reaction runs first; the subscriptions do not keep the button alive.
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    for (const char* type : kPointerTypes)
        subscriptions_.push_back(_host->addEventListener(
            type,
            [this, weak](rt::Event& e) {
                // The locked pointer is held for the whole call, so a listener that drops the last
                // outside reference cannot destroy the button while buttonListener runs.
                if (auto keep = weak.lock()) buttonListener(e);
            },
            {.owner = this, .slot = "buttonListener", .guard = weak.lock()}));
    if (auto mc = std::dynamic_pointer_cast<rt::MovieClip>(_host); mc && mc->totalFrames() > 0) {
        mc->gotoAndStop(1);
        // Labels that are absent leave the defaults: frame 1 for up, -1 for the others.
        for (const auto& l : mc->currentLabels()) {
            if (l.name == "up") _upIndex = l.frame;
            else if (l.name == "down") _downIndex = l.frame;
            else if (l.name == "selected_down") _selectedDownIndex = l.frame;
            else if (l.name == "over") _overIndex = l.frame;
            else if (l.name == "selected_over") _selectedOverIndex = l.frame;
            else if (l.name == "selected") _selectedIndex = l.frame;
            else if (l.name == "disabled") _disabledIndex = l.frame;
        }
    }
    _host->handCursor = true;
    if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(_host)) c->setMouseChildren(false);
}

void AbstractButton::setLabel(const std::string& text) {
    _label = text;
    if (auto mc = std::dynamic_pointer_cast<rt::MovieClip>(_host))
        if (auto tf = mc->childAs<rt::TextField>("txtLabel")) tf->setText(text);
}

std::string AbstractButton::name() const {
    if (!_host) return {};
    const auto& v = _host->props().get("_name");
    return v.isText() ? v.asText() : std::string();
}

void AbstractButton::setName(const std::string& n) {
    if (_host) _host->props().set("_name", n);
}

void AbstractButton::showFrame(int frame) {
    if (frame < 1) return;
    if (auto mc = std::dynamic_pointer_cast<rt::MovieClip>(_host)) mc->gotoAndStop(frame);
}

void AbstractButton::reraise(rt::Event& e) {
    auto copy = e.clone();
    dispatchEvent(*copy);
}

void AbstractButton::setMouseOver(bool v) {
    _mouseOver = v;
    // With "over" on frame 5 and "up" on frame 1, entering shows 5 and leaving shows 1. Without an
    // "over" label the current frame stays.
    if (_overIndex > 0) showFrame(v ? _overIndex : _upIndex);
}

void AbstractButton::setMouseDown(bool v) {
    _mouseDown = v;
    if (_downIndex > 0) showFrame(v ? _downIndex : _upIndex);
}

void AbstractButton::buttonListener(rt::Event& e) {
    if (_disabled) return;
    const std::string& t = e.type();
    if (t == "mouseOver") setMouseOver(true);
    else if (t == "mouseOut") setMouseOver(false);
    else if (t == "mouseDown") setMouseDown(true);
    else if (t == "mouseUp") setMouseDown(false);
    // Raised last, so listeners on the button already see the new flags and frame.
    reraise(e);
}

void AbstractButton::setDisabled(bool v) {
    // The event goes out only on a real change, and before the frame switches; the mouse setting
    // and the frame are applied again on every call.
    if (v != _disabled) {
        _disabled = v;
        dispatch(DISABLED_CHANGE_EVENT);
    }
    if (_host) _host->setMouseEnabled(!v);
    showFrame(v && _disabledIndex > 0 ? _disabledIndex : _upIndex);
}

void AbstractButton::dispose() {
    if (_host) {
        for (auto id : subscriptions_) _host->removeEventListener(id);
    }
    subscriptions_.clear();
    if (_signals) _signals->removeAll();
    _signals.reset();
    _host.reset();
    _group.reset();
    _data = rt::Value();
}

}  // namespace korvelo
