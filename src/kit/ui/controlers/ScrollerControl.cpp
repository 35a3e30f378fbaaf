/*
 * Turns drags, wheel steps and property changes into one knob position and moves the content to
 * match. attach() hooks the clip, bindContent() records the content with its resting place and
 * mask, and onStage() starts the pointer listeners once the clip has a stage. invalidate() then
 * decides whether the bar shows and works out trackRect_, the knob's travel, and setScroll() maps
 * a knob position within it to a content offset. setScroll() does nothing until a refresh has
 * found overflow and set trackRect_. The listeners hold the bar weakly, so they do not keep it
 * alive.
 */
#include "kit/ui/controlers/ScrollerControl.hpp"

#include <algorithm>
#include <cmath>

#include "kit/effects/Effect.hpp"
#include "kit/ui/utils/PropertyAccess.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

namespace {
// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// Digits after the point in the number's shortest text (0 when whole).
int decimals(double v) {
    std::string t = rt::numberToText(v);
    auto dot = t.find('.');
    if (dot == std::string::npos) return 0;
    // Counting stops at an exponent, so both 0.25 and 1.25e-7 give 2.
    auto e = t.find_first_of("eE", dot);
    return static_cast<int>((e == std::string::npos ? t.size() : e) - dot - 1);
}

// A knob that is a plain sprite, or a clip without the label, is left as it is.
void showLabel(const std::shared_ptr<rt::DisplayObject>& knob, const char* label) {
    if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(knob); clip && clip->hasLabel(label))
        clip->gotoAndStop(std::string(label));
}
}  // namespace

ScrollerControl::ScrollerControl(Axis axis, std::string extentProperty)
    : axis_(axis), _extentProperty(std::move(extentProperty)) {}

ScrollerControl::~ScrollerControl() = default;

// Must run once a shared_ptr owns the bar, because weak_from_this() is empty inside a constructor.
// A clip already on stage is not started here; bindContent() does that.
void ScrollerControl::attach(const std::shared_ptr<rt::DisplayObject>& barClip) {
    skinClip_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(barClip);
    if (!skinClip_) throw std::invalid_argument("A scrollbar needs a clip holding mcKnob and mcScrollTrack");
    _width = skinClip_->width();
    _height = skinClip_->height();
    std::weak_ptr<ScrollerControl> weak = weak_from_this();
    skinAdded_ = rt::listen(skinClip_, "addedToStage", [weak](rt::Event&) {
        if (auto me = weak.lock()) me->onStage();
    });
    skinRemoved_ = rt::listen(skinClip_, "removedFromStage", [weak](rt::Event&) {
        if (auto me = weak.lock()) me->offStage();
    });
}

// The knob is looked up by name on each call and may be null, so callers test the result.
std::shared_ptr<rt::DisplayObject> ScrollerControl::knob() const {
    return skinClip_ ? skinClip_->getChildByName("mcKnob") : nullptr;
}

std::shared_ptr<rt::DisplayObject> ScrollerControl::scrollTrack() const {
    return skinClip_ ? skinClip_->getChildByName("mcScrollTrack") : nullptr;
}

// --- axis ------------------------------------------------------------------

double ScrollerControl::along(const rt::DisplayObject& o) const { return axis_ == Axis::Vertical ? o.y() : o.x(); }

void ScrollerControl::placeAlong(rt::DisplayObject& o, double v) const {
    if (axis_ == Axis::Vertical) o.setY(v);
    else o.setX(v);
}

double ScrollerControl::lengthOf(const rt::DisplayObject& o) const {
    return axis_ == Axis::Vertical ? o.height() : o.width();
}

void ScrollerControl::setLengthOf(rt::DisplayObject& o, double v) const {
    if (axis_ == Axis::Vertical) o.setHeight(v);
    else o.setWidth(v);
}

// The cross size is the other dimension: the width for a vertical bar, the height for a horizontal
// one.
void ScrollerControl::setCrossOf(rt::DisplayObject& o, double v) const {
    if (axis_ == Axis::Vertical) o.setWidth(v);
    else o.setHeight(v);
}

double ScrollerControl::extent() const {
    if (!_target) return 0;
    // A numeric property on the content takes precedence over its drawn length, so the scrollable
    // extent can differ from the size that stepSpan() uses.
    rt::Value v = props::get(*_target, _extentProperty);
    if (v.isNumber()) return v.asNumber();
    return lengthOf(*_target);
}

// Callers check _target and _targetMask first. The result can be zero even when the bar shows,
// since overflow is judged by extent(), so quotients made from it are tested for being finite.
double ScrollerControl::stepSpan() const { return lengthOf(*_target) - lengthOf(*_targetMask); }

// --- binding and refresh ---------------------------------------------------------

void ScrollerControl::bindContent(const std::shared_ptr<rt::DisplayObject>& content, double offsetStart,
                                  double offsetEnd) {
    contentOver_.reset();
    contentOut_.reset();
    _target = content;
    // Read before any scrolling of this binding, since later offsets are subtracted from this
    // place. Binding a content that is already scrolled makes that position its rest.
    targetPos_ = content ? along(*content) : 0;
    // The mask is taken from the content at this moment, so it must be set before binding; without
    // one the bar stays hidden.
    _targetMask = content ? content->mask() : nullptr;
    _offsetStart = offsetStart;
    _offsetEnd = offsetEnd;
    if (skinClip_ && skinClip_->stage()) {
        onStage();
        invalidate();
    }
}

void ScrollerControl::invalidate() {
    if (!skinClip_) return;
    // Hiding first means that each early return below leaves the bar hidden.
    skinClip_->setVisible(false);
    auto k = knob();
    auto track = scrollTrack();
    if (!_target || !_targetMask || !k || !track) return;
    double ext = extent();
    double view = lengthOf(*_targetMask);
    // Written as a negation so that an extent that is not a number also counts as fitting.
    if (!(ext > view)) {
        // Everything fits: the list goes back to its start, so that the rows
        // are not left scrolled out of a viewport that now holds them all.
        _value = _offsetStart;
        placeAlong(*k, _value);
        easeContentTo(targetPos_);
        return;
    }
    double insets = _offsetStart + _offsetEnd;
    double trackLength = lengthOf(*track);
    // The knob's share of the track matches the visible share of the content: a view of 200, an
    // extent of 800 and a track of 200 give 50 without insets. An extent of 2000 would give 20 and
    // is raised to 40. This comes before the range, which depends on the knob's length.
    if (_scaleKnob && ext > 0) setLengthOf(*k, std::max(40.0, view / ext * trackLength - insets));
    double range = trackLength - lengthOf(*k) - insets;
    if (axis_ == Axis::Vertical) trackRect_ = rt::Rectangle{k->x(), _offsetStart, 0, range};
    else trackRect_ = rt::Rectangle{_offsetStart, k->y(), range, 0};
    if (_visible) skinClip_->setVisible(true);
    // Reapplying the old position fits it to the new range and moves the content to match, even
    // when _visible keeps the bar hidden.
    setScroll(_value);
}

void ScrollerControl::setScroll(double p) {
    auto k = knob();
    // A position that is not a number would pass through the clamp below unchanged, so it is
    // dropped here.
    if (!_target || !_targetMask || !trackRect_ || !k || std::isnan(p)) return;
    double top = axis_ == Axis::Vertical ? trackRect_->y : trackRect_->x;
    double range = axis_ == Axis::Vertical ? trackRect_->height : trackRect_->width;
    if (!(range > 0)) {
        // A track no longer than the knob leaves no travel: the knob stays at
        // the top and the content at rest.
        _value = top;
        placeAlong(*k, _value);
        easeContentTo(targetPos_);
        return;
    }
    auto clamp = [&](double v) { return std::min(std::max(v, top), top + range); };
    _value = clamp(p);
    // Intervals of 0 and 1 mean no snapping. The two ends are exempt, so they stay reachable when
    // the range is not a whole number of steps.
    if (_snapInterval != 0 && _snapInterval != 1 && _value != top && _value != top + range) {
        // Converts the interval from content pixels to knob travel: 50 pixels of a 400 span over a
        // range of 150 make a step of 18.75.
        double step = _snapInterval / stepSpan() * range;
        if (std::isfinite(step) && step > 0) {
            // Scaling by the step's decimals lets the rounding work on whole amounts. With a step
            // of 18.75 the scale is 100, so a position of 30 becomes 3000; divided by 1875 that is
            // 1.6, which rounds to 2 steps, or 37.5.
            double scale = std::pow(10.0, decimals(step));
            double whole = roundHalfUp(_value * scale);
            // A step over half the range can round past the bottom end.
            _value = clamp(roundHalfUp(whole / (step * scale)) * (step * scale) / scale);
        }
    }
    placeAlong(*k, _value);
    double overflow = std::max(0.0, extent() - lengthOf(*_targetMask));
    // The knob's share of its travel becomes the same share of the overflow: 37.5 of 150 with an
    // overflow of 400 puts the content 100 before its resting place.
    easeContentTo(targetPos_ - (along(*k) - top) / range * overflow);
}

void ScrollerControl::easeContentTo(double pos) {
    // The running tween is stopped before the comparison, as content that is just passing the
    // wanted position would otherwise be carried on to the old goal.
    rt::Tween::killTweensOf(_target);
    if (along(*_target) == pos) return;
    rt::Tween::to(_target, scrollSeconds_, rt::Object{{axis_ == Axis::Vertical ? "y" : "x", pos}});
}

// --- stage ---------------------------------------------------------------------

void ScrollerControl::onStage() {
    if (!skinClip_) return;
    auto* st = skinClip_->stage();
    if (!st) return;
    std::weak_ptr<ScrollerControl> weak = weak_from_this();
    if (auto k = knob()) {
        knobDown_ = rt::listen(k, "mouseDown", [weak](rt::Event& e) {
            if (auto me = weak.lock()) me->onKnobDown(e);
        });
        knobOver_ = rt::listen(k, "rollOver", [weak](rt::Event&) {
            if (auto me = weak.lock()) showLabel(me->knob(), "over");
        });
        knobOut_ = rt::listen(k, "rollOut", [weak](rt::Event&) {
            if (auto me = weak.lock()) showLabel(me->knob(), "up");
        });
        // A knob that is still lit from an earlier step keeps its one effect.
        if (!FXlitle::timelineOf(k.get())) FXlitle::addButtonFX(k, {EffectLibrary::LIGHT_FX()});
    }
    auto stage = st->self();
    // Listening on the stage catches a release away from the knob, which ends the drag as well.
    stageUp_ = rt::listen(stage, "mouseUp", [weak](rt::Event&) {
        if (auto me = weak.lock()) me->endDrag();
    });
    // The stage reports the wheel wherever the pointer is; onWheel() decides whether this bar
    // responds.
    stageWheel_ = rt::listen(stage, "mouseWheel", [weak](rt::Event& e) {
        if (auto me = weak.lock()) me->onWheel(static_cast<rt::MouseEvent&>(e).delta);
    });
    // The bar clip and the content share one flag, so with contentHover_ set the wheel works over
    // either.
    auto over = [weak](rt::Event&) {
        if (auto me = weak.lock()) me->_mouseOver = true;
    };
    auto out = [weak](rt::Event&) {
        if (auto me = weak.lock()) me->_mouseOver = false;
    };
    skinOver_ = rt::listen(skinClip_, "rollOver", over);
    skinOut_ = rt::listen(skinClip_, "rollOut", out);
    if (contentHover_ && _target) {
        contentOver_ = rt::listen(_target, "rollOver", over);
        contentOut_ = rt::listen(_target, "rollOut", out);
    }
    // Runs last, so sizes and properties changed while off stage take effect now.
    invalidate();
}

void ScrollerControl::offStage() {
    // skinAdded_ and skinRemoved_ are kept, which lets the bar start again when its clip returns
    // to a stage.
    knobDown_.reset();
    knobOver_.reset();
    knobOut_.reset();
    stageUp_.reset();
    stageWheel_.reset();
    // The release that would end a drag can no longer be heard.
    endDrag();
    if (auto k = knob()) FXlitle::removeButtonFX(k);
}

void ScrollerControl::onKnobDown(const rt::Event& e) {
    auto k = knob();
    if (!k) return;
    isKnobDraging_ = true;
    // Remembers where inside the knob it was grabbed, so that the knob does not jump to put its
    // origin under the pointer.
    mousePoint_ = static_cast<const rt::MouseEvent&>(e).localIn(*k);
    std::weak_ptr<ScrollerControl> weak = weak_from_this();
    knobFrame_ = rt::listen(k, "enterFrame", [weak](rt::Event&) {
        if (auto me = weak.lock()) me->onKnobFrame();
    });
}

void ScrollerControl::onKnobFrame() {
    auto k = knob();
    auto parent = k ? k->parent() : nullptr;
    if (!isKnobDraging_ || !parent) {
        endDrag();
        return;
    }
    // The pointer is read in the parent's space because the knob's own position is given there. A
    // pointer at 90 with a grab point of 10 asks for position 80, which setScroll() then clamps
    // and snaps.
    rt::Point p = parent->mousePosition();
    double grab = axis_ == Axis::Vertical ? mousePoint_.y : mousePoint_.x;
    setScroll((axis_ == Axis::Vertical ? p.y : p.x) - grab);
}

// Can be called with no drag under way, as offStage() and dispose() do.
void ScrollerControl::endDrag() {
    isKnobDraging_ = false;
    knobFrame_.reset();
}

void ScrollerControl::onWheel(int delta) {
    if (!(_trackMouseWheel || _mouseOver) || delta == 0) return;
    auto k = knob();
    if (!_target || !_targetMask || !trackRect_ || !k) return;
    // trackRect_ survives from an earlier refresh after the content has shrunk, so its presence
    // alone does not prove there is overflow.
    if (!(extent() > lengthOf(*_targetMask))) return;  // the bar is hidden: nothing to scroll
    double range = axis_ == Axis::Vertical ? trackRect_->height : trackRect_->width;
    double step = _snapInterval / stepSpan() * range;
    // Just the sign of delta counts, and a positive one moves towards the start. With a step of
    // 18.75 and _scrollDelta at 2, one event moves the knob 37.5. An interval of 0 gives a step of
    // 0 and leaves the knob in place.
    double p = along(*k) - step * _scrollDelta * (delta > 0 ? 1 : -1);
    if (std::isfinite(p)) setScroll(p);
}

// --- properties -------------------------------------------------------------------

void ScrollerControl::refreshIfOnStage() {
    // Off stage the new value is simply stored, and onStage() refreshes with it later.
    if (skinClip_ && skinClip_->stage()) invalidate();
}

void ScrollerControl::setSnapInterval(double v) {
    _snapInterval = v;
    invalidate();
}

void ScrollerControl::setScaleKnob(bool v) {
    _scaleKnob = v;
    refreshIfOnStage();
}

void ScrollerControl::setVisible(bool v) {
    if (v == _visible) return;
    _visible = v;
    invalidate();
}

void ScrollerControl::setOffsetStart(double v) {
    _offsetStart = v;
    refreshIfOnStage();
}

void ScrollerControl::setOffsetEnd(double v) {
    _offsetEnd = v;
    refreshIfOnStage();
}

void ScrollerControl::setExtentProperty(std::string name) {
    _extentProperty = std::move(name);
    refreshIfOnStage();
}

// The stored length keeps the value as given, even a negative one; the limit at zero applies to
// the track alone.
void ScrollerControl::setLength(double v) {
    (axis_ == Axis::Vertical ? _height : _width) = v;
    // A track of negative length is drawn as none.
    if (auto track = scrollTrack()) setLengthOf(*track, std::max(0.0, v));
    refreshIfOnStage();
}

void ScrollerControl::setCross(double v) {
    (axis_ == Axis::Vertical ? _width : _height) = v;
    if (auto track = scrollTrack()) setCrossOf(*track, std::max(0.0, v));
    if (auto k = knob()) setCrossOf(*k, std::max(0.0, v));
    refreshIfOnStage();
}

double ScrollerControl::targetValueAlong() const {
    auto track = scrollTrack();
    if (!track || !_target) return 0;
    double trackLength = lengthOf(*track);
    // A knob position of 50 on a track of 200 over content 800 long gives 200; an empty track
    // gives 0 instead of a division by zero.
    return trackLength > 0 ? _value / trackLength * lengthOf(*_target) : 0;
}

void ScrollerControl::setTargetValueAlong(double contentOffset) {
    auto track = scrollTrack();
    if (!track || !_target) return;
    double size = lengthOf(*_target);
    // The inverse of targetValueAlong(): 200 of 800 on a track of 200 asks for position 50.
    // Clamping and snapping follow, so reading the value back may give another number.
    if (size > 0) setScroll(contentOffset / size * lengthOf(*track));
}

// --- lifetime and forwarding -----------------------------------------------------------

void ScrollerControl::dispose() {
    if (disposed_) return;
    disposed_ = true;
    endDrag();
    // knob() goes through skinClip_, so the effect has to be removed before the clip is released
    // below.
    if (auto k = knob()) FXlitle::removeButtonFX(k);
    // knobFrame_ is absent from this list because endDrag() has already reset it.
    for (auto* l : {&skinAdded_, &skinRemoved_, &knobDown_, &knobOver_, &knobOut_, &stageUp_, &stageWheel_,
                    &skinOver_, &skinOut_, &contentOver_, &contentOut_})
        l->reset();
    _target.reset();
    _targetMask.reset();
    skinClip_.reset();
    trackRect_.reset();
}

// Once dispose() has released the clip, reads and calls report missing, and writes and deletes
// return false.
rt::Value ScrollerControl::getProperty(std::string_view name) const {
    return skinClip_ ? props::get(*skinClip_, name) : rt::Value::missing();
}

bool ScrollerControl::setProperty(std::string_view name, const rt::Value& v) {
    return skinClip_ && props::set(*skinClip_, name, v);
}

rt::Value ScrollerControl::callProperty(std::string_view name, const std::vector<rt::Value>& args) {
    return skinClip_ ? props::call(*skinClip_, name, args) : rt::Value::missing();
}

bool ScrollerControl::deleteProperty(std::string_view name) { return skinClip_ && props::remove(*skinClip_, name); }

rt::Rectangle ScrollerControl::getBounds(const rt::DisplayObject* targetSpace) const {
    return skinClip_ ? skinClip_->getBounds(targetSpace) : rt::Rectangle{};
}

}  // namespace korvelo
