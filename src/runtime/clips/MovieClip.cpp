/*
 * Plays timeline symbols as live display objects. A shared clock turns each loop tick into frame
 * steps for the registered clips; a step enters a frame, which first brings the children in line
 * with the layers' keys and then runs the frame's script. Children are matched by layer and
 * identity, so an instance survives from key to key and keeps what code did to it. Buttons use the
 * same frames but move between them on pointer events instead of the clock.
 */
#include "runtime/clips/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/clips/PolyShape.hpp"
#include "runtime/text/TextField.hpp"

namespace rt {

namespace {

struct ClockState {
    // Weak, so being registered with the clock does not keep a clip alive.
    std::vector<std::weak_ptr<MovieClip>> clips;
    HookId hook = 0;
};

ClockState& clock() {
    static ClockState s;
    return s;
}

double eased(double t, double ease) {
    if (ease > 0) return t + ease * (t * (2 - t) - t);
    if (ease < 0) return t + (-ease) * (t * t - t);
    return t;
}

Placement lerp(const Placement& a, const Placement& b, double t) {
    auto mix = [t](double p, double q) { return p + (q - p) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY), mix(a.rotation, b.rotation),
            mix(a.alpha, b.alpha)};
}

void applyPlacement(DisplayObject& o, const Placement& p) {
    o.setPosition(p.x, p.y);
    o.setScaleX(p.scaleX);
    o.setScaleY(p.scaleY);
    o.setRotationDegrees(p.rotation);
    o.setAlpha(p.alpha);
}

const std::vector<FrameLabel>& noLabels() {
    static const std::vector<FrameLabel> none;
    return none;
}

}  // namespace

MovieClip::~MovieClip() = default;

// Needs a non-null symbol and a clip already owned by a shared pointer, because the clock is
// handed one from self().
void MovieClip::attachSymbol(std::shared_ptr<const ClipSymbol> symbol, std::shared_ptr<const ClipLibrary> library) {
    symbol_ = std::move(symbol);
    library_ = std::move(library);
    current_ = 1;
    playing_ = !symbol_->button;  // buttons change frames only on the pointer
    showFrame(1);
    // Set after showFrame so that frame 1's script waits for the first tick, which leaves the
    // creator time to add scripts.
    pendingScript_ = true;
    ClipClock::add(std::static_pointer_cast<MovieClip>(self()));
}

const std::string& MovieClip::symbolName() const {
    static const std::string none;
    return symbol_ ? symbol_->name : none;
}

const std::vector<FrameLabel>& MovieClip::currentLabels() const { return symbol_ ? symbol_->labels : noLabels(); }

// Takes the last label at or before the current frame, which relies on the labels being listed in
// frame order. With labels at 1 and 10, frame 12 yields the second; before the first label the
// result is empty.
std::string MovieClip::currentLabel() const {
    std::string label;
    for (const auto& l : currentLabels())
        if (l.frame <= current_) label = l.name;
    return label;
}

std::string MovieClip::currentFrameLabel() const {
    std::string label;
    for (const auto& l : currentLabels())
        if (l.frame == current_) label = l.name;
    return label;
}

bool MovieClip::hasLabel(const std::string& label) const {
    return std::any_of(currentLabels().begin(), currentLabels().end(), [&](const FrameLabel& l) { return l.name == label; });
}

// Frames count from 1, so 0 can mean "not found" and leads to a ClipError. Of several labels with
// the same name the last one wins.
int MovieClip::frameOf(const std::string& label) const {
    int frame = 0;
    for (const auto& l : currentLabels())
        if (l.name == label) frame = l.frame;
    if (!frame)
        throw ClipError(symbol_ ? symbol_->file : "", 0, symbolName(), "no frame label \"" + label + "\"");
    return frame;
}

void MovieClip::gotoAndStop(int frame) {
    // Set before the frame is entered, so that a script calling play or stop there has the last
    // word.
    playing_ = false;
    frame = std::clamp(frame, 1, totalFrames());
    if (frame != current_) enterFrame(frame);
    else if (pendingScript_) {
        // Going to the current frame does not repeat its script, but one still waiting runs now.
        // The flag is cleared first, or a script that goes to its own frame would start itself
        // again.
        pendingScript_ = false;
        runScript(frame);
    }
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    frame = std::clamp(frame, 1, totalFrames());
    if (frame != current_) enterFrame(frame);
    else if (pendingScript_) {
        pendingScript_ = false;
        runScript(frame);
    }
}

namespace {

// Every clip inside a container, at any depth (plain containers included).
template <class Fn>
void forEachNestedClip(const DisplayObjectContainer& root, Fn fn) {
    // An explicit stack of raw pointers replaces recursion, so fn must not add or remove children
    // while the walk is under way.
    std::vector<const DisplayObjectContainer*> todo{&root};
    while (!todo.empty()) {
        const auto* box = todo.back();
        todo.pop_back();
        for (const auto& c : box->children()) {
            if (auto* mc = dynamic_cast<MovieClip*>(c.get())) fn(*mc);
            if (const auto* inner = dynamic_cast<const DisplayObjectContainer*>(c.get())) todo.push_back(inner);
        }
    }
}

}  // namespace

void MovieClip::stopAll() {
    stop();
    forEachNestedClip(*this, [](MovieClip& mc) { mc.stop(); });
}

void MovieClip::playAll() {
    play();
    forEachNestedClip(*this, [](MovieClip& mc) {
        // A playing button would cycle through its pointer states, so buttons are left alone.
        if (!mc.symbol() || !mc.symbol()->button) mc.play();
    });
}

// There is one script per frame: a new one replaces the old, and an empty function removes it.
void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    if (script) scripts_[frame] = std::move(script);
    else scripts_.erase(frame);
}

void MovieClip::advance() {
    if (disposed() || !symbol_) return;
    if (pendingScript_) {
        // The frame the clip was built on has been shown for one tick: its script runs now.
        pendingScript_ = false;
        runScript(current_);
        return;
    }
    // A clip with a single frame stays put instead of wrapping to frame 1, so its script is not
    // repeated on every tick.
    if (!playing_ || totalFrames() <= 1) return;
    enterFrame(current_ >= totalFrames() ? 1 : current_ + 1);
}

// Collects fractions of a frame until a whole one is due. At 0.4 frames per tick the sum goes 0.4,
// 0.8, 1.2; the third tick advances once and carries 0.2 over.
void MovieClip::tick(double framesPerTick) {
    acc_ += framesPerTick;
    int steps = 0;
    // The small tolerance lets ten additions of 0.1, which sum to slightly less than 1, count as a
    // full frame. The limit of 8 bounds the work, and the scripts run, in one tick.
    while (acc_ >= 1 - 1e-9 && steps < 8) {
        acc_ -= 1;
        ++steps;
        advance();
    }
    if (acc_ > 1) acc_ = 0;  // a long stall does not fast-forward
}

// The order matters: the script runs last, so it finds the new frame number and the new frame's
// children, and may itself jump to another frame.
void MovieClip::enterFrame(int frame) {
    current_ = frame;
    pendingScript_ = false;
    showFrame(frame);
    runScript(frame);
}

void MovieClip::runScript(int frame) {
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    auto keep = self();  // a script may drop the last outside reference
    // Run from a copy, because the script may replace or remove its own entry, or dispose the
    // clip, which would destroy the function during its call.
    auto fn = it->second;
    fn();
}

// Creates the object for one timeline item and gives it its name, pivot, visibility and first
// placement. It is not added to the display here; showFrame does that once it knows the depth.
std::shared_ptr<DisplayObject> MovieClip::build(const ClipItem& item, const Placement& at) const {
    std::shared_ptr<DisplayObject> obj;
    switch (item.kind) {
        case ClipItem::Kind::Rect:
        case ClipItem::Kind::Ellipse: {
            auto s = make<Shape>();
            auto& g = s->graphics();
            if (item.lineWidth > 0) g.lineStyle(item.lineWidth, item.lineColor, item.lineAlpha);
            g.shadowStyle(item.shadow);
            if (item.color) g.beginFill(*item.color, item.fillAlpha);
            else g.beginFill(0, 0);
            // Shapes are drawn from 0,0 in their own space; the item's position, scale and
            // rotation come from the placement.
            if (item.kind == ClipItem::Kind::Ellipse) g.drawEllipse(0, 0, item.width, item.height);
            else if (item.radius > 0) g.drawRoundRect(0, 0, item.width, item.height, item.radius * 2);
            else g.drawRect(0, 0, item.width, item.height);
            g.endFill();
            obj = s;
            break;
        }
        case ClipItem::Kind::Poly:
            obj = make<PolyShape>(item.points, ShapeStyle{item.color, item.fillAlpha, item.lineWidth, item.lineColor,
                                                          item.lineAlpha, item.shadow});
            break;
        case ClipItem::Kind::Image: obj = make<Bitmap>(item.texture); break;
        case ClipItem::Kind::Text: {
            const auto& t = item.text;
            auto tf = make<TextField>(item.width, item.height);
            TextFormat f;
            if (!t.font.empty()) f.font = t.font;
            f.size = t.size;
            f.color = t.color;
            f.bold = t.bold;
            f.align = t.align == "center" ? TextAlign::Center : t.align == "right" ? TextAlign::Right : TextAlign::Left;
            f.leading = t.leading;
            tf->setDefaultTextFormat(f);
            tf->setMultiline(t.multiline);
            tf->setWordWrap(t.wordWrap);
            tf->selectable = false;
            if (t.input) {
                tf->setType(TextFieldType::Input);
                tf->selectable = true;
            }
            tf->setDisplayAsPassword(t.password);
            tf->maxChars = t.maxChars;
            tf->setRestrict(t.restrict);
            if (t.html) tf->setHtmlText(t.text);
            else tf->setText(t.text);
            // Placed before fitting, so that a centred or right fit moves from its place.
            applyPlacement(*tf, at);
            tf->setAutoSize(t.autoSize == "left" ? AutoSize::Left : t.autoSize == "center" ? AutoSize::Center
                            : t.autoSize == "right"                                   ? AutoSize::Right
                                                                                      : AutoSize::None);
            obj = tf;
            break;
        }
        case ClipItem::Kind::Clip: {
            auto mc = library_->create(item.symbol);
            // A new clip already stands on frame 1, so a jump is needed only for another start
            // frame or for a clip that has to stand still.
            if (item.startFrame != 1 || !item.playing) {
                if (item.playing) mc->gotoAndPlay(item.startFrame);
                else mc->gotoAndStop(item.startFrame);
            }
            obj = mc;
            break;
        }
    }
    obj->name = item.name;
    obj->setPivotX(item.pivotX);
    obj->setPivotY(item.pivotY);
    obj->setVisible(item.visible);
    if (item.kind != ClipItem::Kind::Text) applyPlacement(*obj, at);
    return obj;
}

// Rebuilds the child list for a frame in passes: compare keys, match or create instances, remove
// the ended ones, insert the new ones, then set masks. Removal comes before insertion so that the
// insert positions are counted among the children that stay.
void MovieClip::showFrame(int frame) {
    if (!symbol_) return;
    // Frames inside the same keys, none of them tweening, show the same.
    std::vector<int> keys(symbol_->layers.size(), -1);
    bool tweening = false;
    for (std::size_t li = 0; li < keys.size(); ++li) {
        std::size_t ki = 0;
        if (const ClipKey* key = symbol_->layers[li].keyAt(frame, &ki)) {
            keys[li] = static_cast<int>(ki);
            tweening = tweening || key->tween;
        }
    }
    if (shownOnce_ && !tweening && keys == shownKeys_) return;
    shownOnce_ = true;
    shownKeys_ = std::move(keys);
    std::map<std::string, Instance> next;
    std::vector<std::pair<std::shared_ptr<DisplayObject>, bool>> order;  // (object, new)
    std::vector<std::vector<DisplayObject*>> perLayer(symbol_->layers.size());
    for (std::size_t li = 0; li < symbol_->layers.size(); ++li) {
        const auto& layer = symbol_->layers[li];
        std::size_t ki = 0;
        const ClipKey* key = layer.keyAt(frame, &ki);
        if (!key) continue;
        // Without a following key there is nothing to tween towards, and the items stay at their
        // own placement.
        const ClipKey* to = key->tween && ki + 1 < layer.keys.size() ? &layer.keys[ki + 1] : nullptr;
        // For a key at frame 10 lasting 10 frames, frame 15 gives t = 0.5 before easing. The last
        // frame, 19, gives 0.9; the full value arrives with the next key at 20.
        double t = to ? eased(static_cast<double>(frame - key->frame) / key->duration, key->ease) : 0;
        for (const auto& item : key->items) {
            // The layer index keeps equal identities on different layers apart. Within one key
            // identities must be unique, since next holds one instance per id.
            std::string id = std::to_string(li) + "/" + item.identity;
            Placement p = item.at;
            if (to) {
                // An item with no partner in the next key does not move during the tween.
                for (const auto& other : to->items)
                    if (other.identity == item.identity) {
                        p = lerp(item.at, other.at, t);
                        break;
                    }
            }
            Instance inst;
            bool created = false;
            if (auto it = instances_.find(id); it != instances_.end()) {
                inst = it->second;
                // Only a change of the timeline's own placement moves an instance,
                // so positions set from code last while the timeline holds still.
                if (!(p == inst.applied)) applyPlacement(*inst.object, p);
            } else {
                inst.object = build(item, p);
                inst.layer = static_cast<int>(li);
                created = true;
            }
            // Remembers what the timeline asked for, not where the object is, so that the next
            // frame can tell a timeline move from one made by code.
            inst.applied = p;
            perLayer[li].push_back(inst.object.get());
            order.emplace_back(inst.object, created);
            next[id] = inst;
        }
    }
    // Instances that end here leave the display.
    for (auto& [id, inst] : instances_)
        if (!next.count(id)) {
            // The mask is released before the object leaves, so an object still held by other code
            // does not stay clipped by this timeline.
            if (inst.object->mask()) inst.object->setMask(nullptr);
            removeChild(inst.object);
        }
    instances_ = std::move(next);
    // New instances go right above the timeline instance below them; those
    // that continue keep their depth (code may have moved them).
    std::shared_ptr<DisplayObject> prev;
    for (const auto& [obj, created] : order) {
        // With children A, X, C, where X was added by code, a new B between A and C goes to index
        // 1, giving A, B, X, C. With no instance before it, a new object goes to the very bottom.
        if (created) addChildAt(obj, prev ? getChildIndex(prev.get()) + 1 : 0);
        prev = obj;
    }
    // Masks between layers.
    for (std::size_t li = 0; li < symbol_->layers.size(); ++li) {
        int m = symbol_->layers[li].maskLayer;
        if (m < 0) continue;
        std::shared_ptr<DisplayObject> maskObj;
        // Only the first object of the mask layer serves as the mask. When that layer is empty at
        // this frame, maskObj stays null and the loop below clears old masks.
        if (!perLayer[static_cast<std::size_t>(m)].empty()) maskObj = perLayer[static_cast<std::size_t>(m)].front()->self();
        for (auto* o : perLayer[li])
            if (o->mask() != maskObj) o->setMask(maskObj);
    }
}

// Follows names separated by dots, one container level per part. The result is null for an empty
// path, an unknown name, or a path that continues past an object that is not a container.
std::shared_ptr<DisplayObject> MovieClip::child(const std::string& path) const {
    std::shared_ptr<DisplayObject> cur;
    const DisplayObjectContainer* box = this;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '.')) {
        if (!box) return nullptr;
        cur = box->getChildByName(part);
        if (!cur) return nullptr;
        box = dynamic_cast<const DisplayObjectContainer*>(cur.get());
    }
    return cur;
}

void MovieClip::dispose() {
    // Scripts can capture references to clips, including this one, so dropping them breaks such
    // cycles.
    scripts_.clear();
    instances_.clear();
    Sprite::dispose();
}

// --- simple button -------------------------------------------------------------------

SimpleButton::SimpleButton() {
    handCursor = true;
    // Pointer events then target the button itself instead of the shapes inside it.
    setMouseChildren(false);
    addEventListener("rollOver", [this](Event&) {
        over_ = true;
        // The pressed state is kept while the pointer is outside, so coming back with it set shows
        // frame 3 rather than 2.
        show(down_ ? 3 : 2);
    });
    addEventListener("rollOut", [this](Event&) {
        over_ = false;
        show(1);
    });
    addEventListener("mouseDown", [this](Event&) {
        down_ = true;
        show(3);
    });
    addEventListener("mouseUp", [this](Event&) {
        down_ = false;
        show(over_ ? 2 : 1);
    });
    // A button taken off the stage under the pointer can miss its closing events, so its state is
    // reset here and it returns in its normal look.
    addEventListener("removedFromStage", [this](Event&) {
        over_ = down_ = false;
        show(1);
    });
}

// Limits the state to the frames that exist: a press on a button with two frames shows 2. Frame 4
// is never shown, and a disabled button stays on frame 1.
void SimpleButton::show(int frame) {
    if (!enabled_) frame = 1;
    gotoAndStop(std::min(frame, std::min(3, totalFrames())));
}

void SimpleButton::setEnabled(bool on) {
    // Must be set before show(), which reads it.
    enabled_ = on;
    setMouseEnabled(on);
    handCursor = on;
    if (!on) over_ = down_ = false;
    show(1);
}

std::shared_ptr<DisplayObject> SimpleButton::hitTest(Point local) {
    if (!visible() || !touchable() || !mouseEnabled()) return nullptr;
    // The hit frame, when the symbol has one, decides; else what is shown.
    if (totalFrames() >= 4 && symbol()) {
        // Frame 4 is not on display, so its items are read from the symbol and tested as plain
        // boxes; an ellipse counts with its whole rectangle.
        for (const auto& layer : symbol()->layers) {
            const ClipKey* key = layer.keyAt(4);
            if (!key) continue;
            for (const auto& item : key->items) {
                Rectangle r{item.at.x, item.at.y, item.width * item.at.scaleX, item.height * item.at.scaleY};
                if (item.kind == ClipItem::Kind::Poly) {
                    double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
                    for (const auto& p : item.points) {
                        l = std::min(l, p.x), t = std::min(t, p.y), rr = std::max(rr, p.x), b = std::max(b, p.y);
                    }
                    // Points from -5 to 15 placed at 100 with scale 2 give a left edge of 90 and a
                    // width of 40.
                    r = {item.at.x + l * item.at.scaleX, item.at.y + t * item.at.scaleY, (rr - l) * item.at.scaleX,
                         (b - t) * item.at.scaleY};
                }
                if (r.contains(local.x, local.y) && passesClip(local)) return self();
            }
        }
        // A miss on the hit frame is final, even where the visible frame has content.
        return nullptr;
    }
    return MovieClip::hitTest(local);
}

// --- clock ----------------------------------------------------------------------------

void ClipClock::add(const std::shared_ptr<MovieClip>& clip) { clock().clips.push_back(clip); }

void ClipClock::install() {
    auto& loop = FrameLoop::instance();
    // Installing again replaces the earlier hook; two hooks would advance the clips twice per loop
    // tick.
    if (clock().hook) loop.remove(clock().hook);
    clock().hook = loop.add(FramePhase::Animation, [](double, double) { tick(); });
}

void ClipClock::uninstall() {
    if (clock().hook) FrameLoop::instance().remove(clock().hook);
    clock().hook = 0;
}

void ClipClock::tick() {
    auto& clips = clock().clips;
    clips.erase(std::remove_if(clips.begin(), clips.end(), [](const auto& w) { return w.expired(); }), clips.end());
    double loopFps = FrameLoop::instance().fps();
    // Scripts may create clips, which adds to the shared list and can invalidate its iterators, so
    // the loop walks a copy. Clips added meanwhile start on the next tick.
    std::vector<std::weak_ptr<MovieClip>> snapshot = clips;
    for (const auto& w : snapshot) {
        // The locked pointer keeps the clip alive while its scripts run; clips released earlier in
        // this loop are skipped.
        auto c = w.lock();
        if (!c || c->disposed()) continue;
        double fps = c->library_ ? c->library_->fps() : 0;
        // A library at 24 fps on a loop at 60 advances 0.4 frames per tick. If either rate is
        // missing, each tick is one frame.
        c->tick(fps > 0 && loopFps > 0 ? fps / loopFps : 1.0);
    }
}

// Expired entries are dropped before counting. A disposed clip that something still holds is
// counted.
std::size_t ClipClock::liveClips() {
    auto& clips = clock().clips;
    clips.erase(std::remove_if(clips.begin(), clips.end(), [](const auto& w) { return w.expired(); }), clips.end());
    return clips.size();
}

}  // namespace rt
