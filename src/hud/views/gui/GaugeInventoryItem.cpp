/*
 * Runs a garment card through its states, with timed jobs that slide masks over the pictures. A
 * job method enters its working state through startJob, a tween or a plain delay keeps the time,
 * and the end callback enters the next state. A state change calls redraw and then raises a
 * bubbling event. Redrawing also stops the running job, so a job's tween has to be created after
 * its state is set. job_ holds the running job, which cancel, setTimeScale and dispose act on.
 */
#include "hud/views/gui/GaugeInventoryItem.hpp"

#include "data/db/datas/GameRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "hud/events/GaugeEvent.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

namespace {

// A name missing from the table falls back to the key itself; an empty key gives an empty caption
// without a lookup.
std::string caption(const char* key) {
    if (!*key) return {};
    if (auto t = db::DataBase::table("Language"))
        if (auto row = t->findBy(rt::Value::object({{"name", key}})).recordAs<db::LanguageData>()) return row->caption;
    return key;
}

}  // namespace

std::shared_ptr<GaugeInventoryItem> GaugeInventoryItem::create(const ClipPack& pack, int garmentId,
                                                               const std::string& garmentType) {
    auto card = makeView<GaugeInventoryItem>(pack, "McGaugeInventoryItem");
    card->garmentId_ = card->previousGarmentId_ = garmentId;
    card->garmentType_ = garmentType;
    // Captions are indexed by state number, so the keys must stand in state order. They are read
    // once here; later changes to the table do not reach the card.
    for (std::size_t s = 0; s < CAPTION_KEYS.size(); ++s) card->captions_[s] = caption(CAPTION_KEYS[s]);
    card->setTouchable(false);
    card->cacheAsBitmap = true;
    return card;
}

const std::string& GaugeInventoryItem::stateName(int s) const {
    static const std::string none;
    return s >= 1 && s <= STATE_PLACED ? captions_[static_cast<std::size_t>(s)] : none;
}

void GaugeInventoryItem::setUp() {
    types_ = GarmentTypeSet(clipAt("mcGarment"));
    arrow_ = objectAt("mcPlacingArrow");
    arrowMask_ = objectAt("mcPlacingArrow.mcProgressMask");
    ready_ = objectAt("mcReady");
    arrow_->setVisible(false);
    ready_->setVisible(false);
    closeMask(arrowMask_);
    types_.hideAll();
    for (auto type : GarmentTypeSet::TYPES)
        if (auto c = types_.child(type)) {
            closeMask(c->child("mcTextureMask"));
            closeMask(c->child("mcTextureMaskNext"));
        }
    redraw();
}

void GaugeInventoryItem::openMask(const std::shared_ptr<rt::DisplayObject>& m) {
    if (m) m->setY(0);
}

// A mask 80 high is closed at y 80 and open at y 0; the jobs tween between the two.
void GaugeInventoryItem::closeMask(const std::shared_ptr<rt::DisplayObject>& m) {
    if (m) m->setY(m->height());
}

std::shared_ptr<rt::DisplayObject> GaugeInventoryItem::textureMask(const char* maskName) const {
    return current_ ? current_->child(maskName) : nullptr;
}

void GaugeInventoryItem::stopMaskTweens() {
    for (const auto& m : {arrowMask_, textureMask("mcTextureMask"), textureMask("mcTextureMaskNext")})
        if (m) rt::Tween::killTweensOf(m);
    // A job started without a mask is a delayed call, which killing tweens by mask would miss.
    if (job_) job_->kill();
    job_.reset();
}

void GaugeInventoryItem::cleanSlate() {
    types_.hideAll();
    for (auto type : GarmentTypeSet::TYPES)
        if (auto c = types_.child(type)) {
            closeMask(c->child("mcTextureMask"));
            closeMask(c->child("mcTextureMaskNext"));
        }
    if (arrow_) arrow_->setVisible(false);
    if (ready_) ready_->setVisible(false);
    if (current_) current_->setVisible(true);
    stopMaskTweens();
    closeMask(arrowMask_);
}

void GaugeInventoryItem::redraw() {
    if (!isSetUp() || garmentId_ < 1 || garmentType_.empty()) return;
    // current_ must be set before cleanSlate, which hides every type and then shows current_
    // again. States without a case below keep both texture masks closed, the position from which
    // labeling and fold start.
    current_ = types_.show(garmentType_, garmentId_, true);
    cleanSlate();
    auto tex = textureMask("mcTextureMask"), next = textureMask("mcTextureMaskNext");
    switch (state_) {
        case STATE_PICKED:
        case STATE_TRANSFERING: openMask(tex); break;
        case STATE_FOLDED:
            openMask(tex);
            openMask(next);
            break;
        case STATE_PLACING:
            openMask(tex);
            openMask(next);
            arrow_->setVisible(true);
            break;
        case STATE_PLACED:
            openMask(tex);
            openMask(next);
            openMask(arrowMask_);
            ready_->setVisible(true);
            break;
        default: break;
    }
    if (auto label = childAs<rt::TextField>("txtLabel")) label->setText(stateName(state_));
}

void GaugeInventoryItem::setState(int s) {
    if (s == state_) return;
    state_ = s;
    redraw();
    GaugeEvent e(GaugeEvent::STATE_CHANGED, s, true);
    dispatchEvent(e);
}

void GaugeInventoryItem::setGarmentId(int id) {
    previousGarmentId_ = garmentId_;
    garmentId_ = id;
}

// These times must match those the job methods pass to startJob, or setTimeScale would give a
// running job a different length.
double GaugeInventoryItem::baseDuration() const {
    switch (state_) {
        case STATE_PLACING: return placingTime;
        case STATE_FOLDING: return foldingTime;
        case STATE_LABELING:
        case STATE_TRANSFERING: return specialTaskTime;
        default: return 0;
    }
}

void GaugeInventoryItem::startJob(int jobState, const std::shared_ptr<rt::DisplayObject>& mask, double to, double base,
                                  std::function<void()> atEnd) {
    cleanSlate();
    setState(jobState);
    if (disposed()) return;  // a listener of the new state may end the card
    // The callback holds the card weakly, so a running job does not keep it alive; the raw this
    // inside atEnd is used only while the lock succeeds.
    std::weak_ptr<GaugeInventoryItem> weak = std::static_pointer_cast<GaugeInventoryItem>(self());
    auto end = [weak, atEnd = std::move(atEnd)] {
        if (auto card = weak.lock(); card && !card->disposed()) {
            // Emptied first, because atEnd changes the state and the redraw would otherwise kill
            // the tween that is just completing.
            card->job_.reset();
            atEnd();
        }
    };
    const double seconds = base * timeScale_;
    // Without the picture of its garment the card still keeps the job's time.
    if (mask) job_ = rt::Tween::to(mask, seconds, rt::Object{{"y", to}}, {.onComplete = end});
    else job_ = rt::Tween::delayedCall(seconds, end);
}

void GaugeInventoryItem::labeling() {
    auto mask = isSetUp() ? textureMask("mcTextureMask") : nullptr;
    startJob(STATE_LABELING, mask, 0, specialTaskTime, [this] { setState(STATE_READY4FOLD); });
}

void GaugeInventoryItem::transfering(int nextGarmentId) {
    auto mask = isSetUp() ? textureMask("mcTextureMask") : nullptr;
    // The redraw of state 3 opens the mask; the job closes it.
    double closed = mask ? mask->height() : 0;
    startJob(STATE_TRANSFERING, mask, closed, specialTaskTime, [this, nextGarmentId] {
        // Changing the id does not redraw, so it has to come before the state change, which then
        // draws the new garment.
        setGarmentId(nextGarmentId);
        setState(STATE_READY4FOLD);
    });
}

void GaugeInventoryItem::fold() {
    auto mask = isSetUp() ? textureMask("mcTextureMask") : nullptr;
    startJob(STATE_FOLDING, mask, 0, foldingTime, [this] { setState(STATE_FOLDED); });
}

void GaugeInventoryItem::place(std::function<void()> onPlaced) {
    startJob(STATE_PLACING, isSetUp() ? arrowMask_ : nullptr, 0, placingTime, [this, onPlaced = std::move(onPlaced)] {
        setState(STATE_PLACED);
        if (onPlaced) onPlaced();
    });
}

void GaugeInventoryItem::cancel() {
    if (!isSetUp()) return;
    if (job_) job_->kill();
    job_.reset();
    // setState ignores an unchanged state, so a card already folded is redrawn directly.
    if (state_ == STATE_FOLDED) redraw();
    else setState(STATE_FOLDED);
}

void GaugeInventoryItem::setTimeScale(double scale) {
    if (scale == timeScale_) return;
    timeScale_ = scale;
    // With a base time of 4, a scale of 0.5 makes the running job 2 seconds long. Without a
    // running job the scale is only stored, and startJob applies it to the next one.
    if (job_ && !job_->killed() && job_->progress() < 1) job_->setDuration(baseDuration() * scale);
}

void GaugeInventoryItem::dispose() {
    // Must come first, since the masks are found through current_ and arrowMask_, which are
    // released below.
    stopMaskTweens();
    current_.reset();
    types_.clear();
    arrow_.reset();
    arrowMask_.reset();
    ready_.reset();
    HudClip::dispose();
}

}  // namespace korvelo
