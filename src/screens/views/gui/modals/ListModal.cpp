/*
 * Runs one request and answer cycle for a pop-up that shows a list. The start of the in-transition
 * calls the subclass's load, which passes its request to ask; the answer comes back through
 * onAnswer and reaches the subclass as setData. The set of heard types records what is registered
 * with the shared services, so that an answer or disposal can remove it all.
 */
#include "screens/views/gui/modals/ListModal.hpp"

#include "online/AMFServices.hpp"

namespace korvelo::screens {

namespace {
constexpr const char* kSlot = "serverList";
}

void ListModal::initDisplayList() {
    setBoundsOverride(getBounds(this));
    auto bar = VScrollerControl::create(child("mcVScroller"));
    bar->setSnapInterval(rowStep_);
    list_ = ScrollableControl::create(child("mcScrollPanel"), bar);
    list_->setVgap(rowGap_);
    // The slide can start before init, when showLoading does nothing, so a request already sent
    // becomes visible here.
    if (auto p = child("mcProgress")) p->setVisible(loading_);
}

std::shared_ptr<rt::Animation> ListModal::makeIn() {
    auto in = BaseModal::makeIn();
    // The pop-up keeps its running transition, so a strong pointer in the tween's callback would
    // make the two own each other.
    std::weak_ptr<ListModal> weak = std::static_pointer_cast<ListModal>(self());
    in->setOnStart([weak] {
        if (auto p = weak.lock(); p && !p->disposed()) p->load();
    });
    return in;
}

void ListModal::ask(const char* success, const char* failure, const std::function<void()>& request) {
    hear(success, true);
    hear(failure, false);
    request();
    loading_ = true;
    showLoading();
}

void ListModal::hear(const char* type, bool success) {
    std::weak_ptr<ListModal> weak = std::static_pointer_cast<ListModal>(self());
    online::AMFServices::addEventListener(
        type,
        [weak, success](rt::Event& e) {
            if (auto p = weak.lock()) p->onAnswer(e, success);
        },
        {.owner = this, .slot = kSlot});
    heard_.insert(type);
}

void ListModal::stopHearing() {
    for (const auto& type : heard_) online::AMFServices::removeEventListener(type, this, kSlot);
    heard_.clear();
}

void ListModal::onAnswer(rt::Event& e, bool success) {
    // Hearing stops before setData, so a setData that asks again keeps its new listeners. A
    // failure never reaches setData.
    stopHearing();
    loading_ = false;
    showLoading();
    if (success) setData(e.data);
}

void ListModal::showLoading() {
    if (!isInitialised()) return;  // set-up shows it
    if (auto p = child("mcProgress")) p->setVisible(loading_);
    if (loading_ && list_) list_->removeAll();
}

void ListModal::dispose() {
    if (disposed()) return;
    stopHearing();
    if (list_) list_->dispose();
    list_.reset();
    BaseModal::dispose();
}

}  // namespace korvelo::screens
