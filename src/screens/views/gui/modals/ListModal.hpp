#pragma once
// The base of the menu's pop-ups that show a list of what the server
// answers (the level list, the statistics): the list, a kit scroll panel
// over the child mcScrollPanel with its scrollbar over mcVScroller (rows
// overlapping by the gap, scrolled a row at a time), and the waiting
// indicator mcProgress.
//
// Asking: `load` runs when the in-transition starts (not when it ends) and
// calls `ask` with the facade's success and failure events of a request and
// the request itself; the pop-up hears both events by type, shows the
// indicator, empties the list and sends the request. The first of the
// events heard (for this request or any other) ends the waiting: the
// pop-up stops hearing every event it asked for, hides the indicator and,
// on a success, hands the event's data to `setData`. Disposal stops the
// hearing too.
//
// The pop-up measures as its symbol is drawn at set-up, so that rows beyond
// the list's mask neither lengthen its slide nor move its centring.

#include <memory>
#include <set>
#include <string>

#include "kit/ui/controlers/ScrollableControl.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ListModal : public BaseModal {
public:
    [[nodiscard]] const std::shared_ptr<ScrollableControl>& list() const { return list_; }
    /// True from a request to its answer.
    [[nodiscard]] bool loading() const { return loading_; }

    void dispose() override;

protected:
    ListModal(double rowStep, double rowGap) : BaseModal(Pattern{}), rowStep_(rowStep), rowGap_(rowGap) {}

    /// Makes the list; a subclass that prepares more calls this first.
    void initDisplayList() override;
    std::shared_ptr<rt::Animation> makeIn() override;
    /// What the pop-up asks for when its in-transition starts.
    virtual void load() = 0;
    /// Hears `success` and `failure` of the facade, shows the waiting and
    /// sends `request`.
    void ask(const char* success, const char* failure, const std::function<void()>& request);
    void stopHearing();

private:
    void hear(const char* type, bool success);
    void onAnswer(rt::Event& e, bool success);
    void showLoading();

    double rowStep_, rowGap_;
    bool loading_ = false;
    std::set<std::string> heard_;
    std::shared_ptr<ScrollableControl> list_;
};

}  // namespace korvelo::screens
