// The help pages: turning through the game's pages with the buttons that
// lead somewhere, a new opening starting again at page 1, and a help clip
// of a single page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/text/TextField.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/views/gui/modals/ModalHelp.hpp"

using namespace korvelo;
using korvelo::screens::BaseModal;
using korvelo::screens::ModalHelp;
using screenstest::EventLog;
using screenstest::PopUps;

namespace {

// Opens the help pop-up through the modal manager and judges it by what its clip tree shows.
// openHelp creates the pop-up and runs the clock past its slide-in, so taps reach an open page.
// After each tap, look() and shows() reduce the tree to short strings that the tests compare. The
// page number comes from the pop-up itself, while texts and buttons are read from the children's
// visible flags.
class Help : public PopUps {
protected:
    std::shared_ptr<ModalHelp> openHelp(std::shared_ptr<const rt::ClipLibrary> lib = screenstest::pack()) {
        auto p = std::dynamic_pointer_cast<ModalHelp>(app::ModalController::createModal(
            stage, BaseModal::classOf<ModalHelp>(std::move(lib)), "menu", true, app::ModalController::KILL_GROUP,
            "", 0));
        run(400);
        return p;
    }
    /// Every text the clip shows now, in drawing order.
    static std::vector<std::string> texts(const rt::DisplayObjectContainer& c) {
        // Depth first: a hidden child is skipped with everything below it, so the texts of a page
        // that is turned away do not count.
        std::vector<std::string> out;
        for (const auto& child : c.children()) {
            if (!child->visible()) continue;
            if (auto f = std::dynamic_pointer_cast<rt::TextField>(child)) out.push_back(f->text());
            if (auto sub = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(child)) {
                auto more = texts(*sub);
                out.insert(out.end(), more.begin(), more.end());
            }
        }
        return out;
    }
    static bool shows(const ModalHelp& p, const std::string& text) {
        auto all = texts(p);
        // The whole text of a field must match; a longer text that merely contains it does not
        // count.
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    /// The page and which of previous / next show, as "page prev next".
    static std::string look(const ModalHelp& p) {
        // Page 2 with both buttons visible reads "2 prev next"; on page 1, with previous hidden,
        // it is "1 next".
        return std::to_string(p.page()) + (p.child("mcBtnPrev")->visible() ? " prev" : "") +
               (p.child("mcBtnNext")->visible() ? " next" : "");
    }
};

}  // namespace

TEST_F(Help, NextAndPreviousTurnThePagesAndShowOnlyTheButtonsThatLeadSomewhere) {
    auto help = openHelp();
    ASSERT_EQ(help->pageCount(), 4);
    EXPECT_EQ(look(*help), "1 next");
    std::vector<std::string> seen;
    // Three taps forward and three back end on page 1, where the loop over the pages has to start.
    for (const char* button : {"mcBtnNext", "mcBtnNext", "mcBtnNext", "mcBtnPrev", "mcBtnPrev", "mcBtnPrev"}) {
        tap(*help, button);
        seen.push_back(look(*help));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2 prev next", "3 prev next", "4 prev", "3 prev next", "2 prev next",
                                              "1 next"}));

    // Each page shows its own texts, and no other page's.
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        for (int other = 1; other <= 4; ++other)
            EXPECT_EQ(shows(*help, std::to_string(other) + " / 4"), other == page);
        // No tap after page 4, so the loop ends there and three taps back lead to page 1 again.
        if (page < 4) tap(*help, "mcBtnNext");
    }
    for (int page = 4; page > 1; --page) tap(*help, "mcBtnPrev");
    EXPECT_TRUE(shows(*help, "Mağazada Gezin"));

    EventLog log(*help);
    // Closing from page 2 is what gives the reopening check its meaning: a remembered page would
    // show as "2 prev next".
    tap(*help, "mcBtnNext");
    tap(*help, "mcBtnBack");
    run(400);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modalClosed"}));

    // A new opening starts again at page 1.
    auto again = openHelp();
    EXPECT_EQ(look(*again), "1 next");
    again->setData(rt::Value::object());
    EXPECT_TRUE(again->data().isNull());
}

TEST_F(Help, ASinglePageKeepsNextShownLeadingNowhere) {
    // Only the three buttons and a background, with one key at frame 1 in each layer. The button
    // names must stay as they are, because look() finds them by name.
    auto lib = rt::ClipLibrary::parse(R"(<clips>
      <symbol name="McFixtureButton"><layer><key frame="1"><rect width="80" height="40" color="#1F7A8C"/></key></layer></symbol>
      <symbol name="McModalHelp">
        <layer><key frame="1"><rect width="960" height="540" color="#FFFFFF"/></key></layer>
        <layer><key frame="1">
          <clip name="mcBtnPrev" symbol="McFixtureButton" x="100" y="400"/>
          <clip name="mcBtnNext" symbol="McFixtureButton" x="700" y="400"/>
          <clip name="mcBtnBack" symbol="McFixtureButton" x="20" y="20"/>
        </key></layer>
      </symbol>
    </clips>)");
    auto help = openHelp(lib);
    EXPECT_EQ(look(*help), "1 next");
    tap(*help, "mcBtnNext");
    EXPECT_EQ(look(*help), "1 next");
}
