/*
 * Moves numeric and boolean properties, delayed calls and nested timelines through time, one step
 * per frame. The engine's update() turns the clock into a local time for each running top-level
 * animation and renders it; a timeline does the same for its children with its own time. Control
 * calls such as play() or seek() change no speed or position directly but re-anchor local time
 * against the parent's time. Since handlers may kill, add or move animations in mid-step, removal
 * leaves an empty slot behind, and a Depth guard delays both tidying and destruction until the
 * outermost step is over. Tweens are also indexed by target, which is how a starting tween finds
 * the others it takes properties from.
 */
#include "runtime/tween/Tween.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"

namespace rt {

struct Tween::Private {};
struct Timeline::Private {};

namespace {

bool contains(std::span<const std::string> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// A tween value: a number, a bool, or "+=n" / "-=n". Returns false for
/// anything else.
bool parseValue(const Value& v, double& out, bool& relative) {
    relative = false;
    if (v.isNumber()) {
        out = v.asNumber();
        return true;
    }
    if (v.isBool()) {
        out = v.asBool() ? 1.0 : 0.0;
        return true;
    }
    if (v.isText()) {
        std::string_view s = v.asText();
        // The shortest accepted text has three characters, such as "+=5". Plain numeric text like
        // "5" is refused.
        if (s.size() < 3 || (s[0] != '+' && s[0] != '-') || s[1] != '=') return false;
        double n = 0;
        auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), n);
        // The number must reach the end of the text, so "+=5px" is refused. A sign inside it is
        // allowed for minus: "-=-5" comes out as 5.
        if (ec != std::errc() || end != s.data() + s.size()) return false;
        out = s[0] == '-' ? -n : n;
        relative = true;
        return true;
    }
    return false;
}

/// Whether a local time is at the end of a duration. A child placed at p
/// with duration d ends when its timeline stands at p + d, and p + d − p can
/// come out a hair below d: such a child has ended all the same.
bool reachesEnd(double raw, double duration) {
    constexpr double tolerance = 1e-9;
    // With duration 2, a raw time of 1.9999999995 already counts as the end. A zero duration gets
    // no tolerance and ends exactly when local time reaches 0, so a delay still holds it back.
    return duration > 0 ? raw >= duration - tolerance : raw >= 0;
}

}  // namespace

// ---------------------------------------------------------------- engine

TweenEngine& TweenEngine::instance() {
    // Never destroyed: animations still held at exit may call back into it.
    static TweenEngine* engine = new TweenEngine();
    return *engine;
}

double TweenEngine::clockSeconds() { return now() / 1000.0; }

// The outermost guard closes the gaps and then frees what was buried. The graveyard is moved to a
// local first because destroying an animation can run other destructors that come back into the
// engine and bury more.
TweenEngine::Depth::~Depth() {
    if (--engine.depth_ == 0 && engine.holes_ && engine.rootIterating_ == 0) engine.compact();
    if (engine.depth_ == 0 && !engine.graveyard_.empty()) {
        auto dead = std::move(engine.graveyard_);
        engine.graveyard_.clear();
        dead.clear();
    }
}

// Can be called repeatedly: a new callback is registered only when the stored id is 0 or the loop
// no longer knows it.
void TweenEngine::hook() {
    auto& loop = FrameLoop::instance();
    if (hookId_ && loop.has(hookId_)) return;
    hookId_ = loop.add(FramePhase::Tweens, [this](double, double) { update(); });
}

// The caller makes sure the animation is not in the root list yet; attach() checks inRoot_ for
// this. The slot is remembered so that remove() can usually skip the search.
void TweenEngine::add(const std::shared_ptr<Animation>& a) {
    a->inRoot_ = true;
    a->rootSlot_ = root_.size();
    root_.push_back(a);
    hook();
}

void TweenEngine::remove(Animation* a) {
    a->inRoot_ = false;
    auto it = a->rootSlot_ < root_.size() && root_[a->rootSlot_].get() == a
                  ? root_.begin() + static_cast<std::ptrdiff_t>(a->rootSlot_)
                  : std::find_if(root_.begin(), root_.end(), [a](const auto& p) { return p.get() == a; });
    if (it == root_.end()) return;
    // Moving the pointer out leaves a null slot instead of shifting the list, because update() may
    // be walking it by index. The local reference also keeps the animation alive until the end of
    // this call, or longer once buried.
    std::shared_ptr<Animation> keep = std::move(*it);
    holes_ = true;
    if (!rootIterating_ && depth_ == 0) compact();
    if (depth_ > 0) bury(std::move(keep));
}

void TweenEngine::bury(std::shared_ptr<Animation> a) {
    if (a) graveyard_.push_back(std::move(a));
}

// Shifts slots, so it must not run while update() walks the list. The stored slots are renumbered
// here, or the shortcut in remove() would miss.
void TweenEngine::compact() {
    std::erase_if(root_, [](const auto& p) { return !p; });
    for (std::size_t i = 0; i < root_.size(); ++i) root_[i]->rootSlot_ = i;
    holes_ = false;
}

void TweenEngine::update() {
    if (root_.empty()) return;
    Depth depth(*this);
    const double t = clockSeconds();
    ++rootIterating_;
    // The count is fixed before the pass, so an animation added by a handler first renders in the
    // next update. Access is by index because such an addition can reallocate the vector.
    const std::size_t n = root_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animation* a = root_[i].get();
        if (!a || a->frozen()) continue;
        a->render(a->localAt(t), false);
        // A handler may have removed or paused the animation during render(), so the slot and the
        // flags are checked again. A finished one leaves with its anchor at its last time, which
        // is what currentLocal() reports while it is detached.
        if (root_[i].get() == a && a->finished() && !a->frozen()) {
            a->inRoot_ = false;
            a->anchorLocal_ = a->time_;
            root_[i].reset();
            holes_ = true;
        }
    }
    --rootIterating_;
    if (holes_ && rootIterating_ == 0) compact();
    // With nothing left to move, the frame callback is dropped; add() registers it again.
    if (root_.empty() && hookId_) {
        FrameLoop::instance().remove(hookId_);
        hookId_ = 0;
    }
}

std::size_t TweenEngine::size() const {
    return static_cast<std::size_t>(std::count_if(root_.begin(), root_.end(), [](const auto& p) { return p != nullptr; }));
}

void TweenEngine::reset() {
    Tween::killAll();
    if (rootIterating_ == 0) compact();
    graveyard_.clear();
    if (hookId_) FrameLoop::instance().remove(hookId_);
    hookId_ = 0;
}

// The index holds raw pointers and owns nothing. Both onKill() and the destructor take the tween
// out, so a finished tween that a caller still holds stays reachable by target.
void TweenEngine::index(Tween* t) {
    if (!t->target_.key()) return;
    byTarget_[t->target_.key()].push_back(t);
    t->indexed_ = true;
}

void TweenEngine::unindex(Tween* t) {
    if (!t->indexed_) return;
    t->indexed_ = false;
    auto it = byTarget_.find(t->target_.key());
    if (it == byTarget_.end()) return;
    std::erase(it->second, t);
    if (it->second.empty()) byTarget_.erase(it);
}

// Returns a copy, because callers kill tweens while walking the result and each kill edits the
// indexed list.
std::vector<Tween*> TweenEngine::tweensOf(const void* key) const {
    auto it = byTarget_.find(key);
    return it == byTarget_.end() ? std::vector<Tween*>{} : it->second;
}

// ------------------------------------------------------------- animation

Animation::Animation(double delay, bool paused) : delay_(std::max(0.0, delay)), paused_(paused) {}

Animation::~Animation() = default;

// An empty function becomes a null slot, which fire() treats as nothing to run.
void Animation::setHandler(HandlerSlot& slot, TweenHandler handler) {
    slot = handler ? std::make_shared<TweenHandler>(std::move(handler)) : nullptr;
}

// Reads killed_ after the handler returns, so the animation has to outlive its handler. Steps run
// under a Depth guard, which buries removed animations rather than freeing them.
bool Animation::fireNow(const HandlerSlot& slot) {
    HandlerSlot h = slot;  // survives the handler replacing or clearing itself
    (*h)();
    return !killed_;
}

// For a child this is the time of the timeline's last step, not a live clock, so changes made
// between frames line up with what was last rendered.
double Animation::parentNow() const { return parent_ ? parent_->time_ : TweenEngine::clockSeconds(); }

// Anchored at parent time 10 with local time 0.5 and scale 2, parent time 11 gives 2.5 forward or
// -1.5 reversed. While frozen the anchor's local time is the answer whatever the parent's time.
double Animation::localAt(double parentTime) const {
    if (frozen()) return anchorLocal_;
    double d = (parentTime - anchorParent_) * timeScale_;
    return reversed_ ? anchorLocal_ - d : anchorLocal_ + d;
}

double Animation::currentLocal() const {
    // A detached animation does not move.
    double l = (!parent_ && !inRoot_) ? anchorLocal_ : localAt(parentNow());
    // Caps an animation that is overdue since its last step. The lower bound applies only after
    // the start, because before it a negative value is the delay still to wait: half a second into
    // a delay of 2 this gives -1.5.
    l = std::min(l, duration());
    if (started_ && l < 0) l = 0;
    return l;
}

void Animation::anchorAt(double local) {
    anchorParent_ = parentNow();
    anchorLocal_ = local;
}

// The moment its present pass began, in whichever direction it runs. Anchored at parent time 4
// with local time 1, duration 3 and scale 2, it began at 3.5 forward, or at 3 reversed, when it
// would have stood at its end.
double Animation::beginInParent() const {
    const double d = duration();
    return reversed_ ? anchorParent_ - (d - anchorLocal_) / timeScale_ : anchorParent_ - anchorLocal_ / timeScale_;
}

double Animation::endInParent() const { return beginInParent() + duration() / timeScale_; }

// A zero-length animation has time_ 0 at both ends, so atEnd_ has to tell them apart. A reversed
// animation that never left 0 counts as finished.
bool Animation::finished() const { return reversed_ ? (time_ <= 0 && !atEnd_) : atEnd_; }

bool Animation::isActive() const {
    if (killed_ || !started_ || finished()) return false;
    for (const Animation* a = this; a; a = a->parent_) {
        if (a->frozen()) return false;
        // A chain of timelines counts as running only when its topmost member is held by the
        // engine.
        if (!a->parent_ && !a->inRoot_) return false;
    }
    return true;
}

double Animation::progress() const {
    const double d = duration();
    return d > 0 ? time_ / d : (atEnd_ ? 1.0 : 0.0);
}

void Animation::attach() {
    if (!parent_ && !inRoot_ && !killed_) TweenEngine::instance().add(shared_from_this());
}

// Without this, an animation finished by a seek would stay in the root list until the next update.
// The anchor is set as update() does it, so a detached animation keeps its place.
void Animation::settle() {
    if (inRoot_ && finished() && !frozen()) {
        anchorLocal_ = time_;
        TweenEngine::instance().remove(this);
    }
}

// Moving a child's anchor changes where it begins and ends, which makes the timeline's cached
// duration and child order stale.
void Animation::touchParent() {
    if (parent_) parent_->invalidate();
}

void Animation::play() {
    if (killed_) return;
    // The local time must be read before the flags change and before attach(). Read later, a
    // paused animation would count the time it was paused, and a detached one the time it spent
    // outside the engine. The other control calls follow the same order.
    double l = currentLocal();
    reversed_ = false;
    paused_ = false;
    held_ = false;
    attach();
    anchorAt(l);
    touchParent();
}

void Animation::reverse() {
    if (killed_) return;
    double l = currentLocal();
    reversed_ = true;
    paused_ = false;
    held_ = false;
    attach();
    anchorAt(l);
    touchParent();
}

// Does not attach, so pausing a detached animation leaves it outside the engine.
void Animation::pause() {
    if (killed_) return;
    double l = currentLocal();
    paused_ = true;
    held_ = false;
    anchorAt(l);
    touchParent();
}

void Animation::resume() {
    if (killed_) return;
    double l = currentLocal();
    paused_ = false;
    held_ = false;
    attach();
    anchorAt(l);
    touchParent();
}

void Animation::setTimeScale(double scale) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    // A zero scale would also divide by zero in beginInParent().
    if (killed_ || !(scale > 0)) return;
    double l = currentLocal();
    timeScale_ = scale;
    anchorAt(l);
    touchParent();
}

void Animation::restart(bool includeDelay) {
    if (killed_) return;
    // Needs a shared_ptr to own the animation already, and keeps it alive should the step below
    // drop the other references.
    auto self = shared_from_this();
    TweenEngine::Depth depth(TweenEngine::instance());
    reversed_ = false;
    paused_ = false;
    held_ = false;
    attach();
    // With a delay of 2 the local time restarts at -2. render() clamps that to 0, so the start
    // values show while the delay is waited out.
    const double l = includeDelay ? -delay_ : 0.0;
    anchorAt(l);
    touchParent();
    render(l, true);
    settle();
}

void Animation::seek(double seconds, bool runHandlers) {
    if (killed_) return;
    auto self = shared_from_this();
    TweenEngine::Depth depth(TweenEngine::instance());
    attach();
    const double l = std::clamp(seconds, 0.0, duration());
    // The anchor moves before rendering, so a handler that pauses or reverses the animation
    // continues from the new place. A paused animation can be moved this way too and stays paused.
    anchorAt(l);
    touchParent();
    render(l, !runHandlers);
    settle();
}

void Animation::complete(bool runHandlers) { seek(duration(), runHandlers); }

void Animation::kill() {
    if (killed_) return;
    // Unlike shared_from_this(), this gives null instead of throwing when no shared_ptr owns the
    // animation.
    auto self = weak_from_this().lock();
    TweenEngine::Depth depth(TweenEngine::instance());
    // Set before onKill(), so that a kill coming back through a child or a handler's destructor
    // returns at once.
    killed_ = true;
    onKill();
    if (parent_)
        parent_->remove(this);
    else if (inRoot_)
        TweenEngine::instance().remove(this);
    // Dropping the handlers releases what they captured, including a reference to this animation.
    // One that is running now survives through the copy in fireNow().
    onStart_.reset();
    onUpdate_.reset();
    onComplete_.reset();
    onReverseComplete_.reset();
}

// ----------------------------------------------------------------- tween

Tween::Tween(Private, double seconds, const TweenOptions& options)
    : Animation(options.delay, options.paused),
      duration_(std::max(0.0, seconds)),
      ease_(options.ease),
      overwrite_(options.overwrite),
      round_(options.round) {
    setHandler(onStart_, options.onStart);
    setHandler(onUpdate_, options.onUpdate);
    setHandler(onComplete_, options.onComplete);
    setHandler(onReverseComplete_, options.onReverseComplete);
    anchorParent_ = TweenEngine::clockSeconds();
    // The delay is negative local time counted from creation: made at clock time 10 with a delay
    // of 2, the tween reaches local time 0 at 12.
    anchorLocal_ = -delay_;
}

Tween::~Tween() { TweenEngine::instance().unindex(this); }

// Bad input throws while the properties are being read, before the tween is indexed or added, so a
// failed call leaves nothing behind in the engine.
std::shared_ptr<Tween> Tween::make(const TweenTarget& target, double seconds, const Object* fromVars,
                                   const Object& toVars, TweenOptions options, bool defaultImmediate) {
    if (!target.valid()) throw std::invalid_argument("tween: no target");
    TweenProperties::ensureBuiltins();
    auto& engine = TweenEngine::instance();
    auto t = std::make_shared<Tween>(Private{}, seconds, options);
    t->target_ = target;
    for (const auto& entry : toVars.entries()) {
        const std::string& name = entry.first;
        const Value& value = entry.second;
        // Plugins are looked up first, so a registered plugin name wins over a property of the
        // same name. The slot gets its own copy of the factory, and a later re-registration does
        // not affect this tween.
        auto plugin = std::find_if(engine.plugins_.begin(), engine.plugins_.end(),
                                   [&name](const auto& p) { return p.first == name; });
        if (plugin != engine.plugins_.end()) {
            t->plugins_.push_back(PluginSlot{name, value, plugin->second, nullptr, {}});
            continue;
        }
        Prop p;
        p.property = TweenProperties::find(target, name);
        if (!p.property)
            throw std::invalid_argument("tween: " + std::string(target.typeName()) + " has no property '" + name + "'");
        p.name = name;
        if (!parseValue(value, p.to, p.relative))
            throw std::invalid_argument("tween: bad value for '" + name + "': " + value.debugString());
        if (fromVars) {
            // Start values are looked up by the names of the end values, so a name found only
            // among the start values is ignored. A relative start value is refused.
            const Value& f = fromVars->get(name);
            bool rel = false;
            if (!f.isMissing()) {
                if (!parseValue(f, p.from, rel) || rel)
                    throw std::invalid_argument("tween: bad start value for '" + name + "': " + f.debugString());
                p.hasFrom = true;
            }
        }
        t->props_.push_back(std::move(p));
    }
    engine.index(t.get());

    TweenEngine::Depth depth(engine);
    // Start values are read and shown now, ahead of any delay. time_ stays 0, so the tween still
    // counts as not started.
    if (options.immediateRender.value_or(defaultImmediate)) {
        t->initialise();
        t->apply(0.0);
    }
    if (t->duration_ <= 0 && t->delay_ <= 0 && !t->paused_) {
        // Zero duration applies at once.
        t->render(0.0, false);
        // A tween that ends here never joins the engine and is returned detached.
        if (t->killed_ || t->finished()) return t;
    }
    engine.add(t);
    return t;
}

std::shared_ptr<Tween> Tween::to(const TweenTarget& target, double seconds, const Object& vars, TweenOptions options) {
    return make(target, seconds, nullptr, vars, std::move(options), false);
}

std::shared_ptr<Tween> Tween::fromTo(const TweenTarget& target, double seconds, const Object& fromVars,
                                     const Object& toVars, TweenOptions options) {
    return make(target, seconds, &fromVars, toVars, std::move(options), true);
}

// A tween without target or properties that completes when its negative local time reaches 0. Even
// with 0 seconds the call waits for an update instead of running here, and having no target it is
// not found by killTweensOf().
std::shared_ptr<Tween> Tween::delayedCall(double seconds, TweenHandler fn) {
    TweenOptions options;
    options.delay = seconds;
    auto t = std::make_shared<Tween>(Private{}, 0.0, options);
    t->setOnComplete(std::move(fn));
    TweenEngine::instance().add(t);
    return t;
}

void Tween::registerPlugin(std::string name, TweenPluginFactory factory) {
    TweenProperties::ensureBuiltins();  // a later built-in registration must not replace this one
    auto& plugins = TweenEngine::instance().plugins_;
    for (auto& p : plugins)
        if (p.first == name) {
            p.second = std::move(factory);
            return;
        }
    plugins.emplace_back(std::move(name), std::move(factory));
}

void Tween::killTweensOf(const TweenTarget& target, std::span<const std::string> properties) {
    auto& engine = TweenEngine::instance();
    // Strong references are taken for the whole list first, because killing one tween can release
    // the last reference to another. The index also covers tweens inside timelines.
    std::vector<std::shared_ptr<Animation>> hold;
    for (Tween* t : engine.tweensOf(target.key()))
        if (auto sp = t->weak_from_this().lock()) hold.push_back(std::move(sp));
    TweenEngine::Depth depth(engine);
    for (auto& a : hold) {
        auto* t = static_cast<Tween*>(a.get());
        if (properties.empty())
            t->kill();
        else
            t->removeProperties(properties);
    }
}

void Tween::pauseAll() {
    for (auto& a : TweenEngine::instance().root_) {
        // Animations that are already paused are not marked, so resumeAll() leaves them paused.
        // Children need no mark, since they stop with their timeline's time.
        if (!a || a->frozen()) continue;
        double l = a->currentLocal();
        a->held_ = true;
        a->anchorAt(l);
    }
}

void Tween::resumeAll() {
    for (auto& a : TweenEngine::instance().root_) {
        if (!a || !a->held_) continue;
        // While held this is the place where the animation stopped. Anchoring it to the present
        // keeps the held time from being counted.
        double l = a->currentLocal();
        a->held_ = false;
        a->anchorAt(l);
    }
}

void Tween::killAll() {
    auto& engine = TweenEngine::instance();
    std::vector<std::shared_ptr<Animation>> all;
    for (auto& a : engine.root_)
        if (a) all.push_back(a);
    TweenEngine::Depth depth(engine);
    for (auto& a : all) a->kill();
}

void Tween::setDuration(double seconds) {
    if (killed_) return;
    seconds = std::max(0.0, seconds);
    const double d = duration_;
    const double l = currentLocal();
    // At local time 1 of 4 the fraction is 0.25, so a new duration of 10 continues at 2.5. A
    // negative local time is a delay in progress and is kept unscaled.
    const double fraction = d > 0 ? std::max(0.0, l) / d : (atEnd_ ? 1.0 : 0.0);
    const double next = l < 0 ? l : fraction * seconds;
    // The last rendered time is scaled as well, so that progress() does not change. A zero-length
    // tween that had ended stays at its end.
    time_ = d > 0 ? time_ / d * seconds : (atEnd_ ? seconds : 0.0);
    duration_ = seconds;
    anchorAt(next);
    touchParent();
}

std::vector<std::string> Tween::properties() const {
    std::vector<std::string> names;
    for (const auto& p : props_) names.push_back(p.name);
    for (const auto& s : plugins_) names.push_back(s.name);
    return names;
}

// Killing here runs no completion handler. render() asks again after the start handler, which may
// have destroyed the target.
bool Tween::gone() {
    if (!target_.expired()) return false;
    kill();
    return true;
}

void Tween::initialise() {
    initialised_ = true;
    for (auto& p : props_) {
        // Without a given start value the current one is read now, not when the tween was made, so
        // the tween continues from wherever the property has got to.
        p.start = p.hasFrom ? p.from : p.property.get();
        const double end = p.relative ? p.start + p.to : p.to;
        // From 200, "+=50" becomes an end of 250 and a change of 50. The end is stored as an
        // absolute value before any plugin starts, because takeOver() hands it out.
        p.to = end;
        p.relative = false;
        p.change = end - p.start;
    }
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        auto& slot = plugins_[i];
        slot.plugin = slot.factory ? slot.factory() : nullptr;
        if (!slot.plugin) continue;
        // The context refers to its slot by index, which holds only until the erase and sort below
        // move the slots.
        TweenPluginContext context(*this, i);
        if (!plugins_[i].plugin->init(context, plugins_[i].value)) plugins_[i].plugin.reset();
    }
    std::erase_if(plugins_, [](const PluginSlot& s) { return !s.plugin; });
    std::stable_sort(plugins_.begin(), plugins_.end(), [](const PluginSlot& a, const PluginSlot& b) {
        return a.plugin->priority() > b.plugin->priority();
    });
    if (!round_.empty()) {
        for (auto& p : props_)
            if (contains(round_, p.name)) p.round = true;
        // Has to follow init(), where plugins declare their names. A plugin is told only about
        // declared names, not about its own registered name.
        for (auto& s : plugins_) {
            std::vector<std::string> asked;
            for (const auto& d : s.declared)
                if (contains(round_, d)) asked.push_back(d);
            if (!asked.empty()) s.plugin->roundProps(asked);
        }
    }
}

void Tween::apply(double progress) {
    const bool end = progress >= 1.0;
    const double ratio = end ? 1.0 : ease_(progress);
    for (auto& p : props_) {
        double v;
        if (p.property.accessor->boolean)
            v = end ? p.to : p.start;
        else if (end)
            v = p.to;
        else
            v = p.start + p.change * ratio;
        if (p.round) v = std::round(v);
        p.property.set(v);
    }
    for (auto& s : plugins_) s.plugin->update(ratio);
}

// Runs once in a tween's life, at its first start. Tweens of the target that are waiting, paused
// or finished are not active and keep their properties.
void Tween::overwriteOthers() {
    std::vector<std::string> names;
    for (const auto& p : props_) names.push_back(p.name);
    for (const auto& s : plugins_) {
        names.push_back(s.name);
        names.insert(names.end(), s.declared.begin(), s.declared.end());
    }
    if (names.empty()) return;
    auto& engine = TweenEngine::instance();
    for (Tween* other : engine.tweensOf(target_.key())) {
        if (other == this || !other->isActive()) continue;
        auto hold = other->weak_from_this().lock();
        other->removeProperties(names);
    }
}

void Tween::removeProperties(std::span<const std::string> names) {
    if (killed_) return;
    bool removed = std::erase_if(props_, [&](const Prop& p) { return contains(names, p.name); }) > 0;
    for (std::size_t i = 0; i < plugins_.size();) {
        auto& s = plugins_[i];
        if (contains(names, s.name)) {
            // The next slot moves into this index, so the index is not advanced.
            plugins_.erase(plugins_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        std::vector<std::string> hit;
        for (const auto& d : s.declared)
            if (contains(names, d)) hit.push_back(d);
        if (!hit.empty()) {
            std::erase_if(s.declared, [&](const std::string& d) { return contains(hit, d); });
            // The plugin stays in its slot even after losing its last declared name; only its own
            // name removes it.
            if (s.plugin) s.plugin->killProps(hit);
            removed = true;
        }
        ++i;
    }
    // A tween that had no properties to begin with is not killed, because nothing was removed from
    // it.
    if (removed && empty()) kill();
}

void Tween::render(double raw, bool suppress) {
    if (killed_ || gone()) return;
    const double d = duration_;
    const bool end = reachesEnd(raw, d);
    const double t = end ? d : std::clamp(raw, 0.0, d);
    // During a delay the clamped time stays 0, so this return keeps start values unread and
    // handlers silent until the tween really moves.
    if (t == time_ && end == atEnd_) return;
    if (!initialised_) {
        initialise();
        if (killed_) return;
    }
    const double prevT = time_;
    const bool prevEnd = atEnd_;
    // Stored before any handler runs, so handlers see the new time.
    time_ = t;
    atEnd_ = end;
    // True on each departure from 0, so the start handler runs again on a replay, while
    // overwriting is tied to the first start.
    if (prevT == 0 && !prevEnd) {
        if (!started_) {
            started_ = true;
            if (overwrite_ == Overwrite::Auto) overwriteOthers();
        }
        if (!suppress && !fire(onStart_)) return;
        if (gone()) return;
    }
    apply(end ? 1.0 : t / d);
    if (!suppress && !fire(onUpdate_)) return;
    if (end && !prevEnd) {
        if (!suppress) fire(onComplete_);
    } else if (!end && t == 0) {
        if (!suppress) fire(onReverseComplete_);
    }
}

void Tween::onKill() {
    TweenEngine::instance().unindex(this);
    props_.clear();
    plugins_.clear();
}

// --------------------------------------------------------- plugin context

const TweenTarget& TweenPluginContext::target() const { return tween_.target_; }

BoundProperty TweenPluginContext::property(std::string_view name) const {
    return TweenProperties::find(tween_.target_, name);
}

std::optional<double> TweenPluginContext::takeOver(std::string_view name) {
    auto& props = tween_.props_;
    auto it = std::find_if(props.begin(), props.end(), [&](const Tween::Prop& p) { return p.name == name; });
    if (it == props.end()) return std::nullopt;
    // Already absolute, because initialise() resolves the plain properties before it starts the
    // plugins. Erasing the property leaves the plugin as the one that sets it.
    double end = it->to;
    props.erase(it);
    return end;
}

void TweenPluginContext::declare(std::string_view name) {
    auto& declared = tween_.plugins_[slot_].declared;
    if (std::find(declared.begin(), declared.end(), name) == declared.end()) declared.emplace_back(name);
}

// -------------------------------------------------------------- timeline

Timeline::Timeline(Private, const TimelineOptions& options)
    : Animation(0.0, options.paused), name_(options.name), autoRemove_(options.autoRemoveChildren) {
    setHandler(onStart_, options.onStart);
    setHandler(onUpdate_, options.onUpdate);
    setHandler(onComplete_, options.onComplete);
    setHandler(onReverseComplete_, options.onReverseComplete);
    anchorParent_ = TweenEngine::clockSeconds();
}

Timeline::~Timeline() {
    // A child may outlive its timeline when a caller holds it. Clearing its raw parent pointer
    // leaves it detached and standing still.
    for (auto& c : children_)
        if (c) c->parent_ = nullptr;
    for (auto& c : pending_)
        if (c) c->parent_ = nullptr;
}

std::shared_ptr<Timeline> Timeline::create(TimelineOptions options) {
    auto tl = std::make_shared<Timeline>(Private{}, options);
    // An empty timeline has duration 0, so unless it is paused or filled first, the next update
    // finishes it and the engine lets go of it. play() brings it back.
    TweenEngine::instance().add(tl);
    return tl;
}

void Timeline::insertAt(const std::shared_ptr<Animation>& child, double position, bool withDelay) {
    if (!child || killed_ || child->killed_) return;
    // Checked before anything changes, so a refused child stays where it was.
    for (const Animation* a = this; a; a = a->parent_)
        if (a == child.get()) throw std::invalid_argument("timeline: an animation cannot hold itself");
    auto& engine = TweenEngine::instance();
    TweenEngine::Depth depth(engine);
    std::shared_ptr<Animation> keep = child;
    if (child->parent_)
        child->parent_->remove(child.get());
    else if (child->inRoot_)
        engine.remove(child.get());
    // resumeAll() walks only the top-level list and would never release a held child.
    child->held_ = false;
    child->parent_ = this;
    // At position 3 with a delay of 1 the child begins at timeline time 4. A reversed child is
    // anchored at its duration there and plays back to 0.
    child->anchorParent_ = std::max(0.0, position) + (withDelay ? child->delay_ : 0.0);
    child->anchorLocal_ = child->reversed_ ? child->duration() : 0.0;
    if (iterating_) {
        // The child list must not shift while it is being rendered; compact() merges the waiting
        // children afterwards.
        pending_.push_back(std::move(keep));
    } else {
        const double begin = child->beginInParent();
        // Goes behind children with the same begin, so ties keep their order of insertion.
        auto it = std::upper_bound(children_.begin(), children_.end(), begin,
                                   [](double b, const auto& c) { return b < c->beginInParent(); });
        children_.insert(it, std::move(keep));
    }
    invalidate();
}

void Timeline::insert(const std::shared_ptr<Animation>& child, double time) { insertAt(child, time, true); }

void Timeline::insert(const std::shared_ptr<Animation>& child, std::string_view label) {
    insertAt(child, std::max(0.0, labelTime(label)), true);
}

void Timeline::append(const std::shared_ptr<Animation>& child, double offset) {
    insertAt(child, duration() + offset, true);
}

void Timeline::appendMultiple(std::span<const std::shared_ptr<Animation>> children, double offset, Align align,
                              double stagger) {
    double at = duration() + offset;
    for (const auto& c : children) {
        if (!c) continue;
        insertAt(c, at, align == Align::Sequence);
        // Two children of 1 second with a stagger of 0.5, placed from 4, run 4 to 5 and 5.5 to
        // 6.5. With Align::Start they begin at 4 and 4.5.
        if (align == Align::Sequence) at = c->endInParent();
        at += stagger;
    }
}

void Timeline::addCallback(TweenHandler fn, double time) {
    auto call = std::make_shared<Tween>(Tween::Private{}, 0.0, TweenOptions{});
    call->setOnComplete(std::move(fn));
    insertAt(call, time, false);
}

void Timeline::addLabel(std::string name, double time) {
    for (auto& l : labels_)
        if (l.first == name) {
            l.second = time;
            return;
        }
    labels_.emplace_back(std::move(name), time);
}

void Timeline::removeLabel(std::string_view name) {
    std::erase_if(labels_, [&](const auto& l) { return l.first == name; });
}

double Timeline::labelTime(std::string_view name) const {
    for (const auto& l : labels_)
        if (l.first == name) return l.second;
    return -1.0;
}

void Timeline::seek(std::string_view label, bool runHandlers) {
    double t = labelTime(label);
    // The negative result for an unknown label is the test here, so a label stored at a negative
    // time is skipped as well.
    if (t >= 0) Animation::seek(t, runHandlers);
}

void Timeline::clear() {
    auto& engine = TweenEngine::instance();
    TweenEngine::Depth depth(engine);
    std::vector<std::shared_ptr<Animation>> all;
    for (auto& c : children_)
        if (c) all.push_back(c);
    for (auto& c : pending_)
        if (c) all.push_back(c);
    for (auto& c : all) c->kill();
    labels_.clear();
    // Forgets the length kept for auto-removed children, so the emptied timeline goes back to
    // duration 0.
    removedEnd_ = 0;
    invalidate();
}

std::vector<std::shared_ptr<Animation>> Timeline::children() const {
    std::vector<std::shared_ptr<Animation>> out;
    for (auto& c : children_)
        if (c) out.push_back(c);
    for (auto& c : pending_)
        if (c) out.push_back(c);
    return out;
}

void Timeline::remove(Animation* child) {
    child->parent_ = nullptr;
    std::shared_ptr<Animation> keep;
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& p) { return p.get() == child; });
    if (it != children_.end()) {
        keep = std::move(*it);
        // The loop in renderChildren() works by index, so the slot is left null and compact()
        // closes it later.
        if (iterating_)
            holes_ = true;
        else
            children_.erase(it);
    } else {
        auto pit = std::find_if(pending_.begin(), pending_.end(), [child](const auto& p) { return p.get() == child; });
        if (pit == pending_.end()) return;
        keep = std::move(*pit);
        pending_.erase(pit);
    }
    invalidate();
    auto& engine = TweenEngine::instance();
    if (engine.depth_ > 0) engine.bury(std::move(keep));
}

void Timeline::invalidate() {
    // A child's extent feeds into the duration of each timeline above it, so the caches are marked
    // all the way up.
    for (Timeline* t = this; t; t = t->parent_) {
        t->dirty_ = true;
        t->unsorted_ = true;
    }
}

double Timeline::duration() const {
    if (dirty_) {
        // Starts from the end of the auto-removed children, or the timeline would shrink as they
        // go. Children that were killed or moved away no longer count.
        double d = removedEnd_;
        for (const auto& c : children_)
            if (c) d = std::max(d, c->endInParent());
        for (const auto& c : pending_)
            if (c) d = std::max(d, c->endInParent());
        duration_ = std::max(0.0, d);
        dirty_ = false;
    }
    return duration_;
}

void Timeline::sortChildren() {
    // Insertion sort: stable, in place, nearly free on an ordered list.
    for (std::size_t i = 1; i < children_.size(); ++i) {
        for (std::size_t j = i; j > 0 && children_[j]->beginInParent() < children_[j - 1]->beginInParent(); --j)
            std::swap(children_[j], children_[j - 1]);
    }
    unsorted_ = false;
}

// Moves slots, so it must run only when no renderChildren() pass is active.
void Timeline::compact() {
    if (holes_) std::erase_if(children_, [](const auto& p) { return !p; });
    holes_ = false;
    if (!pending_.empty()) {
        auto incoming = std::move(pending_);
        pending_.clear();
        for (auto& c : incoming) children_.push_back(std::move(c));
        unsorted_ = true;
    }
    if (unsorted_) sortChildren();
}

void Timeline::renderChildren(double t, bool forward, bool suppress) {
    if (unsorted_ && iterating_ == 0) sortChildren();
    ++iterating_;
    const std::size_t n = children_.size();
    for (std::size_t k = 0; k < n && !killed_; ++k) {
        // Going backward the children render last to first. Where several set the same property,
        // the earliest child then has the final word, as it should at an earlier time.
        const std::size_t i = forward ? k : n - 1 - k;
        Animation* c = children_[i].get();
        if (!c || c->paused_) continue;
        c->render(c->localAt(t), suppress);
        if (autoRemove_ && children_[i].get() == c && c->atEnd_ && !c->reversed_) {
            // Recorded before the removal, while the child's end can still be measured against
            // this timeline.
            removedEnd_ = std::max(removedEnd_, c->endInParent());
            remove(c);
        }
    }
    --iterating_;
    if (iterating_ == 0) compact();
}

void Timeline::render(double raw, bool suppress) {
    if (killed_) return;
    const double d = duration();
    const bool end = reachesEnd(raw, d);
    const double t = end ? d : std::clamp(raw, 0.0, d);
    if (t == time_ && end == atEnd_) return;
    const double prevT = time_;
    const bool prevEnd = atEnd_;
    time_ = t;
    atEnd_ = end;
    if (prevT == 0 && !prevEnd) {
        started_ = true;
        if (!suppress && !fire(onStart_)) return;
    }
    // The second condition covers a zero-length timeline, which reaches its end without its time
    // changing and must still render forward.
    renderChildren(t, t > prevT || (t == prevT && end), suppress);
    if (killed_) return;
    if (!suppress && !fire(onUpdate_)) return;
    if (end && !prevEnd) {
        if (!suppress) fire(onComplete_);
    } else if (!end && t == 0) {
        if (!suppress) fire(onReverseComplete_);
    }
}

void Timeline::onKill() {
    // Works on a copy, because each killed child removes itself from the timeline's lists.
    std::vector<std::shared_ptr<Animation>> all = children();
    for (auto& c : all) c->kill();
    labels_.clear();
}

}  // namespace rt
