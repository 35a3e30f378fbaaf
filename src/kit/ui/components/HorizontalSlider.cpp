/*
 * Turns knob drags, track clicks, wheel turns and typed text into one number. Drags and clicks
 * pass through calculateValue, which maps a track position to a value; the inputs then meet in
 * doSetValue, which snaps mouse input, clamps, sends "onUpdate" on a change and moves the knob and
 * the fill mask. Handlers hold the slider weakly. The wheel listener exists only while the track
 * is on a stage, and the move and release listeners only during a drag. Objects come from
 * create(), because configUI needs shared_from_this.
 */
#include "kit/ui/components/HorizontalSlider.hpp"

#include <algorithm>
#include <sstream>

#include "runtime/display/Stage.hpp"

namespace korvelo {

std::string SliderEvent::toString() const {
    std::ostringstream os;
    os << "[SliderUIEvent percent=" << rt::numberToText(percent) << " currentValue=" << rt::numberToText(currentValue)
       << " slider=" << (slider ? slider->name : "null") << " track=" << (track ? track->name : "null") << " type=\""
       << type() << "\" bubbles=" << (bubbles() ? "true" : "false")
       << " cancelable=" << (cancelable() ? "true" : "false") << "]";
    return os.str();
}

namespace {
// Halves go up for negative numbers too: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// Reads the whole text as a decimal number, blanks trimmed; "" reads 0.
std::optional<double> readNumber(const std::string& text) {
    auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return 0.0;
    auto e = text.find_last_not_of(" \t\r\n");
    std::string t = text.substr(b, e - b + 1);
    // The shape is checked by hand because strtod alone also takes hexadecimal, "inf" and "nan",
    // and stops quietly at trailing text.
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) digits = true;
        else if (t[i] == '.' && !dot) dot = true;
        else break;
    }
    // Rejects a lone sign or dot, which is common while a number is still being typed.
    if (!digits) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t k = j;
        while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
        // An exponent needs digits: "1e3" reads 1000, "1e" is refused.
        if (k == j) return std::nullopt;
        i = k;
    }
    // Leftover characters refuse the whole text, as in "12px" or "1.2.3".
    if (i != t.size()) return std::nullopt;
    return std::strtod(t.c_str(), nullptr);
}
}  // namespace

std::shared_ptr<HorizontalSlider> HorizontalSlider::create(const std::shared_ptr<rt::DisplayObject>& track,
                                                           const std::shared_ptr<rt::DisplayObject>& knob,
                                                           const std::shared_ptr<rt::DisplayObject>& fill,
                                                           double minimum, double maximum, double snapInterval,
                                                           const std::shared_ptr<rt::TextField>& textField) {
    auto s = std::shared_ptr<HorizontalSlider>(new HorizontalSlider());
    s->_sliderTrack = track;
    s->_sliderKnob = knob;
    s->_sliderFill = fill;
    s->_minimum = minimum;
    s->_maximum = maximum;
    s->_snapInterval = snapInterval;
    s->_textField = textField;
    s->knobButton_ = AbstractButton::create(knob);
    if (fill) {
        // The fill ignores the pointer, so it does not take clicks meant for the track.
        fill->setMouseEnabled(false);
        if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(fill)) c->setMouseChildren(false);
    }
    // The slider owns its listeners, so a strong pointer inside them would form a cycle and it
    // would never be freed.
    std::weak_ptr<HorizontalSlider> weak = s;
    // A track already on a stage sends no "addedToStage" now, so the setup runs directly.
    if (track->stage()) s->onStage();
    else
        s->trackAdded_ = rt::listen(track, "addedToStage", [weak](rt::Event&) {
            if (auto me = weak.lock()) me->onStage();
        });
    if (textField)
        s->textChange_ = rt::listen(textField, "change", [weak](rt::Event&) {
            auto me = weak.lock();
            if (!me || !me->_textField) return;
            // Text that is not yet a number leaves the value alone; an accepted number is clamped
            // but not snapped.
            if (auto v = readNumber(me->_textField->text())) me->doSetValue(*v, std::string("TEXT_FIELD"));
        });
    // The hover flag, which the wheel handler checks, follows the whole parent rather than the
    // track alone.
    if (auto parent = track->parent()) {
        std::shared_ptr<rt::DisplayObject> p = parent;
        s->parentOver_ = rt::listen(p, "rollOver", [weak](rt::Event&) {
            if (auto me = weak.lock()) me->_mouseOver = true;
        });
        s->parentOut_ = rt::listen(p, "rollOut", [weak](rt::Event&) {
            if (auto me = weak.lock()) me->_mouseOver = false;
        });
    }
    // Must come before the first doSetValue, which sizes the mask made here.
    s->configUI();
    s->doSetValue(minimum);
    return s;
}

HorizontalSlider::~HorizontalSlider() = default;

void HorizontalSlider::configUI() {
    std::weak_ptr<HorizontalSlider> weak = std::static_pointer_cast<HorizontalSlider>(shared_from_this());
    knobPress_ = rt::listen(_sliderKnob, "mouseDown", [weak](rt::Event&) {
        auto me = weak.lock();
        if (!me || !me->_enabled) return;
        auto* st = me->_sliderKnob->stage();
        if (!st) return;
        auto stage = st->self();
        // Listening on the stage keeps the drag going when the pointer leaves the knob. Each move
        // also sends "onPress", whether or not the value changed.
        me->stageMove_ = rt::listen(stage, "mouseMove", [weak](rt::Event& e) {
            auto m = weak.lock();
            if (!m || !m->_sliderTrack) return;
            auto& me2 = static_cast<rt::MouseEvent&>(e);
            double x = m->_sliderTrack->globalToLocal({me2.stageX, me2.stageY}).x;
            m->calculateValue(x, "MOUSE", "THUMB");
            m->send(SliderEvent::ON_PRESS);
        });
        me->stageUp_ = rt::listen(stage, "mouseUp", [weak](rt::Event&) {
            auto m = weak.lock();
            if (!m) return;
            // Both drag listeners go before "onRelease" is sent, so its listeners run with the
            // drag already over.
            m->stageMove_.reset();
            m->stageUp_.reset();
            m->send(SliderEvent::ON_RELEASE);
        });
        me->send(SliderEvent::ON_PRESS);
    });
    trackClick_ = rt::listen(_sliderTrack, "click", [weak](rt::Event& e) {
        auto me = weak.lock();
        if (!me || !me->_enabled) return;
        auto& m = static_cast<rt::MouseEvent&>(e);
        double x = me->_sliderTrack->globalToLocal({m.stageX, m.stageY}).x;
        me->calculateValue(x, "MOUSE", "TRACK");
        me->send(SliderEvent::ON_UPDATE);
    });
    if (_sliderFill) {
        fillMask_ = std::make_shared<Rect>(100, _sliderFill->height());
        // The mask joins the fill's parent so that both share one coordinate space; drawFillMask
        // copies the fill's x and y straight onto it.
        if (auto p = _sliderFill->parent()) p->addChild(fillMask_);
        _sliderFill->setMask(fillMask_);
        drawFillMask();
    }
}

// Pairs with offStage: each drops the listener that led to it and installs the opposite one, so
// the slider follows its track on and off the stage repeatedly.
void HorizontalSlider::onStage() {
    trackAdded_.reset();
    std::weak_ptr<HorizontalSlider> weak = std::static_pointer_cast<HorizontalSlider>(shared_from_this());
    trackRemoved_ = rt::listen(_sliderTrack, "removedFromStage", [weak](rt::Event&) {
        if (auto me = weak.lock()) me->offStage();
    });
    if (auto* st = _sliderTrack->stage())
        stageWheel_ = rt::listen(st->self(), "mouseWheel", [weak](rt::Event& e) {
            auto me = weak.lock();
            if (!me || !me->_mouseOver) return;
            int d = static_cast<rt::MouseEvent&>(e).delta;
            // Moves one snap interval per wheel event, however large the delta; with an interval
            // of 0 the value stays put.
            me->doSetValue(d > 0 ? me->_value + me->_snapInterval : me->_value - me->_snapInterval,
                           std::string("MOUSE"), std::string("WHELL"));
        });
}

void HorizontalSlider::offStage() {
    trackRemoved_.reset();
    stageWheel_.reset();
    std::weak_ptr<HorizontalSlider> weak = std::static_pointer_cast<HorizontalSlider>(shared_from_this());
    trackAdded_ = rt::listen(_sliderTrack, "addedToStage", [weak](rt::Event&) {
        if (auto me = weak.lock()) me->onStage();
    });
}

void HorizontalSlider::send(const char* type) {
    SliderEvent e(type, 0, _value, _sliderKnob, _sliderTrack);
    dispatchEvent(e);
}

// Counts the digits after the dot in the number's text: 0.25 gives 2 and 5 gives 0.
int HorizontalSlider::getPrecision(double v) {
    std::string t = rt::numberToText(v);
    auto dot = t.find('.');
    if (dot == std::string::npos) return 0;
    auto e = t.find('e', dot);
    return static_cast<int>((e == std::string::npos ? t.size() : e) - dot - 1);
}

void HorizontalSlider::doSetValue(double v, std::optional<std::string> kind, std::optional<std::string> target) {
    double old = _value;
    double lower = std::max(_minimum, _dynamicMin);
    double upper = std::min(_maximum, _dynamicMax);
    // The lower bound is applied last, so it wins if the bounds cross: with lower 8 and upper 5
    // the result is 8.
    auto clamp = [&](double x) { return std::max(lower, std::min(upper, x)); };
    if (kind && *kind == "MOUSE") {
        if (_snapInterval != 0) {
            // Snaps on whole numbers to limit floating-point drift. With interval 0.25 and v =
            // 0.6, p is 100, s is 25 and w is 60; 60 / 25 = 2.4 rounds to 2, giving 0.5. Steps
            // count from zero, not from the minimum, and the clamp follows, so a bound off the
            // grid can still be reached.
            double p = std::pow(10.0, getPrecision(_snapInterval));
            double s = _snapInterval * p;
            double w = roundHalfUp(v * p);
            v = roundHalfUp(w / s) * s / p;
        }
        if (!std::isnan(v)) _value = clamp(v);
    } else if (!std::isnan(v)) {
        _value = clamp(v);
    }
    // Goes out before the knob moves, so a listener reading the knob's position still gets the
    // previous one.
    if (_value != old) send(SliderEvent::ON_UPDATE);
    // Runs even when the value is unchanged; the offset setters rely on this to reposition the
    // knob.
    positionThumb();
    drawFillMask();
    // Drags, track clicks and the wheel name a target; typed text does not, so the field is not
    // rewritten under the user.
    if (_textField && target) _textField->setText(rt::numberToText(_value));
}

// With range 0 to 100, value 25, no offsets and a 200 wide track at x = 10, the knob goes to 10 +
// 0.25 * 200 = 60. Dynamic bounds limit the value but do not rescale the track.
void HorizontalSlider::positionThumb() {
    if (!_sliderKnob || !_sliderTrack) return;
    double span = _maximum - _minimum;
    double travel = _sliderTrack->width() - _offsetLeft - _offSetRight;
    // A scale of no length pins the knob at the start of its travel.
    double share = (span != 0 && std::isfinite(span)) ? (_value - _minimum) / span : 0;
    double x = _sliderTrack->x() + _offsetLeft + share * travel;
    if (std::isfinite(x)) _sliderKnob->setX(x);
}

// On a 200 wide track with range 0 to 100, x = 50 gives 25. A drag past either end gives a value
// outside the range, which doSetValue clamps.
void HorizontalSlider::calculateValue(double x, const std::string& kind, const std::string& target) {
    double w = _sliderTrack->width();
    if (!(w > 0)) return;  // a track of no width maps no pointer position
    doSetValue(_minimum + x / w * (_maximum - _minimum), kind, target);
}

// Reveals the fill up to the knob: knob at 60 and fill at 10 give a width of 50. It reads the
// knob's position, so positionThumb must run first.
void HorizontalSlider::drawFillMask() {
    if (!fillMask_ || !_sliderFill) return;
    double w = _sliderKnob->x() - _sliderFill->x();
    fillMask_->setWidth(std::max(0.0, w));
    fillMask_->setX(_sliderFill->x());
    fillMask_->setY(_sliderFill->y());
}

void HorizontalSlider::setMinimum(double v) {
    _minimum = v;
    setValue(std::max(v, _value));
}

void HorizontalSlider::setMaximum(double v) {
    _maximum = v;
    setValue(std::min(v, _value));
}

// Setting the current value again applies the new bound: a value of 20 with a bound of 30 becomes
// 30 and sends "onUpdate". Lowering the bound later does not bring 20 back.
void HorizontalSlider::setDynamicMin(double v) {
    _dynamicMin = v;
    doSetValue(_value);
}

void HorizontalSlider::setDynamicMax(double v) {
    _dynamicMax = v;
    doSetValue(_value);
}

void HorizontalSlider::setOffsetLeft(double v) {
    _offsetLeft = v;
    doSetValue(_value);
}

void HorizontalSlider::setOffSetRight(double v) {
    _offSetRight = v;
    doSetValue(_value);
}

// Detaches the listeners and the mask before letting go of the display objects. A later doSetValue
// still changes the value and sends its event, but positionThumb and drawFillMask return early.
void HorizontalSlider::dispose() {
    if (knobButton_) knobButton_->dispose();
    knobButton_.reset();
    knobPress_.reset();
    trackClick_.reset();
    trackRemoved_.reset();
    trackAdded_.reset();
    stageWheel_.reset();
    stageMove_.reset();
    stageUp_.reset();
    parentOver_.reset();
    parentOut_.reset();
    textChange_.reset();
    if (_sliderFill) _sliderFill->setMask(nullptr);
    if (fillMask_) fillMask_->removeFromParent();
    fillMask_.reset();
    _sliderTrack.reset();
    _sliderKnob.reset();
    _sliderFill.reset();
    _textField.reset();
}

}  // namespace korvelo
