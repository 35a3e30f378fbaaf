/*
 * Makes hover effects and ties them to display nodes. tweenVars() flattens an effect's nested
 * values, and bind() turns each effect into a tween on the node's one paused timeline. The
 * timelines live in a static table keyed by node address; the pointer handlers look the node up
 * there when they fire and play or reverse what they find. Binding a node again extends its entry,
 * and removeButtonFX() takes it apart.
 */
#include "kit/effects/Effect.hpp"

#include <map>
#include <stdexcept>

#include "runtime/clips/MovieClip.hpp"
#include "runtime/tween/TweenProperties.hpp"

namespace korvelo {

// Defined only here, so other sources can name a pointer to it but not create one.
class EffectLibrary::SingletonEnforcer {};

namespace {

// The one token the library's factories hand to its constructor.
const EffectLibrary::SingletonEnforcer* token() {
    static const EffectLibrary::SingletonEnforcer t;
    return &t;
}

// Blur is described by the effects but not drawn by the renderer: its
// values are kept on the node so tweens of them run like any other.
void ensureFilterProperties() {
    // Runs once per process, from the first EffectLibrary constructed, so the names exist before a
    // library blur is tweened.
    static bool done = false;
    if (done) return;
    done = true;
    using D = rt::DisplayObject;
    for (const char* name : {"blurX", "blurY"}) {
        std::string key = name;
        rt::TweenProperties::define<D>(
            name,
            [key](const D& o) {
                // A node without a stored number reads as 0, which is where its first blur starts.
                const auto& v = const_cast<D&>(o).props().get(key);
                return v.isNumber() ? v.asNumber() : 0.0;
            },
            [key](D& o, double v) { o.props().set(key, v); });
    }
}

}  // namespace

rt::Object Effect::tweenVars() const {
    rt::Object out;
    for (const auto& [k, v] : _fx.entries()) {
        // {"blurFilter": {"blurX": 3, "blurY": 3}} becomes blurX 3 and blurY 3; the filter's own
        // name is dropped.
        if (v.isObject() && v.asObject()) {
            for (const auto& [fk, fv] : v.asObject()->entries()) out.set(fk, fv);
        } else {
            out.set(k, v);
        }
    }
    return out;
}

EffectLibrary::EffectLibrary(rt::Object fx, const SingletonEnforcer* t) : Effect(std::move(fx)) {
    ensureFilterProperties();
    // Compared by address, so a null pointer is refused as well.
    if (t != token()) throw std::invalid_argument("You can make instance of this class");
}

std::shared_ptr<Effect> EffectLibrary::make(rt::Object fx, double duration) {
    auto e = std::make_shared<EffectLibrary>(std::move(fx), token());
    e->setDuration(duration);
    return e;
}

std::shared_ptr<Effect> EffectLibrary::createLightFx(double duration, double strengh) {
    rt::Object fx;
    fx.set("colorMatrixFilter", rt::Value::object({{"brightness", strengh}}));
    return make(std::move(fx), duration);
}

std::shared_ptr<Effect> EffectLibrary::createAlphaFx(double duration, double strengh) {
    rt::Object fx;
    fx.set("alpha", strengh);
    return make(std::move(fx), duration);
}

std::shared_ptr<Effect> EffectLibrary::createBlurFx(double duration, double strenghX, double strenghY) {
    rt::Object fx;
    fx.set("blurFilter", rt::Value::object({{"blurX", strenghX}, {"blurY", strenghY}}));
    return make(std::move(fx), duration);
}

std::shared_ptr<Effect> EffectLibrary::createBWFx(double duration, double strengh) {
    rt::Object fx;
    fx.set("colorMatrixFilter", rt::Value::object({{"saturation", strengh}}));
    return make(std::move(fx), duration);
}

// --- FXlitle -----------------------------------------------------------------

struct FXlitle::Entry {
    // Weak, so that purge() can tell when the node is gone.
    std::weak_ptr<rt::DisplayObject> node;
    std::shared_ptr<rt::Timeline> timeline;
    std::unique_ptr<rt::PointerSignalSet> signals;
};

namespace {
std::map<const rt::DisplayObject*, std::unique_ptr<FXlitle::Entry>>& table() {
    static std::map<const rt::DisplayObject*, std::unique_ptr<FXlitle::Entry>> t;
    return t;
}
// Entries of destroyed nodes go with them.
void purge() {
    auto& t = table();
    for (auto it = t.begin(); it != t.end();) {
        if (it->second->node.expired()) {
            if (it->second->timeline) it->second->timeline->kill();
            // erase() returns the next entry, as the old iterator is no longer valid.
            it = t.erase(it);
        } else {
            ++it;
        }
    }
}
int kTag;  // owner key of the binder's own signal handlers
}  // namespace

FXlitle::Entry& FXlitle::entryFor(const std::shared_ptr<rt::DisplayObject>& node) {
    // A new node can get the address of a destroyed one and would then inherit its entry, so dead
    // entries go before the lookup.
    purge();
    auto& slot = table()[node.get()];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->node = node;
        slot->timeline = rt::Timeline::create({.paused = true, .name = "buttonFX"});
        slot->signals = std::make_unique<rt::PointerSignalSet>(node);
    }
    return *slot;
}

// The returned set belongs to the node's entry: the reference ends with removeButtonFX(), or with
// a purge once the node is destroyed. Without effects the set is still returned, beside a timeline
// that gained nothing.
rt::PointerSignalSet& FXlitle::bind(const std::shared_ptr<rt::DisplayObject>& node, const Effects& effects,
                                    bool rollSignals) {
    Entry& e = entryFor(node);
    const rt::DisplayObject* key = node.get();
    // Captures the address, not the entry, so a handler that fires after the entry is gone finds
    // nothing and does nothing.
    auto over = [key](rt::Event&) {
        auto it = table().find(key);
        if (it != table().end()) it->second->timeline->play();
    };
    auto out = [key](rt::Event&) {
        auto it = table().find(key);
        if (it != table().end()) it->second->timeline->reverse();
    };
    if (rollSignals) {
        e.signals->rollOver().add(over, {&kTag, "fxOver"});
        e.signals->rollOut().add(out, {&kTag, "fxOut"});
        node->handCursor = true;
        if (auto mc = std::dynamic_pointer_cast<rt::MovieClip>(node)) mc->gotoAndStop(1);
        if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(node)) c->setMouseChildren(false);
    } else {
        // Handlers here see notifications from the node's children too, whose
        // targets have no entry.
        auto overTarget = [](rt::Event& ev) {
            auto it = table().find(static_cast<rt::DisplayObject*>(ev.target()));
            if (it != table().end()) it->second->timeline->play();
        };
        auto outTarget = [](rt::Event& ev) {
            auto it = table().find(static_cast<rt::DisplayObject*>(ev.target()));
            if (it != table().end()) it->second->timeline->reverse();
        };
        e.signals->mouseOver().add(overTarget, {&kTag, "fxOver"});
        e.signals->mouseOut().add(outTarget, {&kTag, "fxOut"});
        node->handCursor = true;
    }
    for (const auto& fx : effects) {
        if (!fx) continue;
        auto tw = rt::Tween::to(node, fx->duration(), fx->tweenVars(), {.overwrite = rt::Overwrite::None});
        e.timeline->append(tw, fx->offset());
        // Rewound and paused after each append, so the node stays in its resting look until the
        // pointer comes.
        e.timeline->seek(0);
        e.timeline->pause();
    }
    return *e.signals;
}

rt::PointerSignalSet& FXlitle::addButtonFX(const std::shared_ptr<rt::DisplayObject>& node, const Effects& effects) {
    return bind(node, effects, true);
}

rt::PointerSignalSet& FXlitle::appendButtonFX(const std::shared_ptr<rt::DisplayObject>& node,
                                              const Effects& effects) {
    // Unlike addButtonFX(), this leaves the clip's frame and the mouse handling of its children
    // alone.
    return bind(node, effects, false);
}

void FXlitle::removeButtonFX(const std::shared_ptr<rt::DisplayObject>& node) {
    if (!node) return;
    auto it = table().find(node.get());
    if (it == table().end()) return;
    std::unique_ptr<Entry> e = std::move(it->second);
    // Out of the table before it is taken apart, so a handler that fires meanwhile finds no entry.
    table().erase(it);
    // Also drops the handlers callers added through the returned set, such as clicks.
    e->signals->removeAll();
    // Rewound before the kill, since a killed timeline can no longer bring the resting look back.
    e->timeline->seek(0);
    e->timeline->pause();
    e->timeline->kill();
    node->handCursor = false;
    if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(node)) c->setMouseChildren(true);
}

std::shared_ptr<rt::Timeline> FXlitle::timelineOf(const rt::DisplayObject* node) {
    auto it = table().find(node);
    // The entry of a destroyed node can linger until the next binding purges it, so it counts as
    // unbound here.
    if (it == table().end() || it->second->node.expired()) return nullptr;
    return it->second->timeline;
}

}  // namespace korvelo
