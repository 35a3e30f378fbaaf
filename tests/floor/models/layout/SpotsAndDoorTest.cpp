// Customer spots of racks and cash points, and the flags of a cabin door with
// its widget.

#include <gtest/gtest.h>

#include "floor/FloorFixture.hpp"
#include "floor/models/char/ICharAI.hpp"
#include "floor/models/layout/CharSpots.hpp"
#include "floor/models/layout/DoorContainer.hpp"
#include "floor/models/layout/QueContainer.hpp"
#include "floor/views/layout/IDoorView.hpp"
#include "scene/views/ContainerView.hpp"

using namespace korvelo;
using namespace korvelo::floor;
using namespace korvelo::floor::testing;

namespace {

// The record comes back by value. The callers keep it in a named local before they pass its
// address to CharSpots, so the pointer stays good for as long as the spots are used.
db::CharPositionData positions(std::string z, std::string n, std::string p) {
    db::CharPositionData d;
    d.charZPosition = std::move(z);
    d.charXPositionN = std::move(n);
    d.charXPositionP = std::move(p);
    return d;
}

}  // namespace

TEST(CharSpots, SidesAndSpotsAsTheRecordGivesThem) {
    struct Case {
        const char* z;
        const char* n;
        const char* p;
        bool zn, zp;
        // Indexes of the usable entries, counted over the whole list with the blocked ones
        // included. For "front;side,0,false,back" the commas give four entries and the semicolon
        // stays inside the first, so entries 1 and 2 drop out and {0, 3} is left.
        std::vector<int> avaibleN, avaibleP;
        // Number of entries on the side, blocked ones included, so it can be larger than the
        // number of usable indexes.
        std::size_t spacesN, spacesP;
        // Usable spots for side -1, for side 1 and for both together. A side that does not exist
        // adds 0 even when its list has usable indexes: in the second row avaibleP is {0, 1}, yet
        // capacityP is 0.
        int capacityN, capacityP, capacityBoth;
    };
    const Case cases[] = {
        // Four N entries: two views, then "0", then "false", then one view.
        {"-1,+1", "front;side,0,false,back", "front", true, true, {0, 3}, {0}, 4, 1, 2, 1, 3},
        // Only the N side exists: the P side counts for nothing.
        {"-1", "front,front", "front,back", true, false, {0, 1}, {0, 1}, 2, 2, 2, 0, 2},
        // "1" is not "+1": no side exists.
        {"1", "front", "front", false, false, {0}, {0}, 1, 1, 0, 0, 0},
        // Empty texts: one empty entry each, a usable spot, but no side.
        {"", "", "", false, false, {0}, {0}, 1, 1, 0, 0, 0},
        {"+1", "false", "0,0", false, true, {}, {}, 1, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.z) + " | " + c.n + " | " + c.p);
        const auto record = positions(c.z, c.n, c.p);
        CharSpots spots(&record);
        EXPECT_EQ(spots.isAvaibleZN(), c.zn);
        EXPECT_EQ(spots.isAvaibleZP(), c.zp);
        EXPECT_EQ(spots.avaibleN(), c.avaibleN);
        EXPECT_EQ(spots.avaibleP(), c.avaibleP);
        // The counters start as one zero per entry, not one per usable spot. An index out of
        // avaibleN() can therefore be used directly in spacesN().
        EXPECT_EQ(spots.spacesN(), std::vector<int>(c.spacesN, 0));
        EXPECT_EQ(spots.spacesP(), std::vector<int>(c.spacesP, 0));
        EXPECT_EQ(spots.getCapacity(-1), c.capacityN);
        EXPECT_EQ(spots.getCapacity(1), c.capacityP);
        EXPECT_EQ(spots.getCapacity(), c.capacityBoth);
        // A side number that is neither -1 nor 1 selects both sides, the same as leaving the
        // argument out.
        EXPECT_EQ(spots.getCapacity(7), c.capacityBoth);
        // Nobody stands anywhere yet: full exactly where there is no usable spot.
        EXPECT_EQ(spots.isFull(-1), c.capacityN == 0);
        EXPECT_EQ(spots.isFull(1), c.capacityP == 0);
        EXPECT_EQ(spots.isFull(), c.capacityBoth == 0);
    }
}

TEST(CharSpots, VisitorsCountOnTheSelectedSidesThatExist) {
    const auto record = positions("-1", "a,b", "c");
    CharSpots spots(&record);
    // The accessor gives write access to the counters. A counter holds how many visitors stand at
    // that spot, so a 2 at one spot adds two visitors and not one occupied place.
    spots.spacesN()[1] = 2;
    spots.spacesP()[0] = 5;  // the P side does not exist
    EXPECT_EQ(spots.getVisitorCount(-1), 2);
    EXPECT_EQ(spots.getVisitorCount(1), 0);
    EXPECT_EQ(spots.getVisitorCount(), 2);
    EXPECT_TRUE(spots.isFull(-1));  // capacity 2, two visitors
    spots.spacesN()[1] = 1;
    // One visitor against a capacity of 2 leaves room. If the 5 on the missing P side were
    // counted, the sum would be 6 and the spots would look full.
    EXPECT_FALSE(spots.isFull());
    // A side that does not exist is full with nobody on it, because its capacity of 0 is already
    // reached by 0 visitors.
    EXPECT_TRUE(spots.isFull(1));
}

TEST_F(FloorTest, RacksAndCashPointsReadTheirSpotsFromTheirRecord) {
    // N has the entries "a;b", "0", "false" and "c", of which 0 and 3 are usable. P adds "d",
    // which makes a capacity of 2 + 1 = 3.
    const std::string spots = R"(<CharPositionData charZPosition="-1,+1" charXPositionN="a;b,0,false,c" charXPositionP="d"/>)";
    auto made = build("<GarmentContainerData containerName=\"rack\">" + spots +
                      R"(<LayoutData x="0" y="0"/></GarmentContainerData><QueContainerData containerName="cash">)" +
                      spots + R"(<LayoutData x="0" y="0"/></QueContainerData>)");
    auto rackModel = std::dynamic_pointer_cast<GarmentContainer>(built->findContainer("rack"));
    auto cash = std::dynamic_pointer_cast<QueContainer>(built->findContainer("cash"));
    ASSERT_TRUE(rackModel);
    ASSERT_TRUE(cash);
    // Both container classes derive from CharSpots, so one loop over base pointers holds them to
    // the same results for the same record.
    for (const CharSpots* s : {static_cast<const CharSpots*>(rackModel.get()), static_cast<const CharSpots*>(cash.get())}) {
        EXPECT_EQ(s->avaibleN(), (std::vector<int>{0, 3}));
        EXPECT_EQ(s->spacesN(), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(s->getCapacity(), 3);
    }
}

namespace {

/// A door widget: a container view with a door.
class TestDoorView : public scene::ContainerView, public IDoorView {
public:
    using ContainerView::ContainerView;
    [[nodiscard]] bool doorOpen() const override { return open_; }
    void setDoorOpen(bool open) override { open_ = open; }

private:
    // Starts open, so the widget can show a closed door only after setDoorOpen(false) has reached
    // it.
    bool open_ = true;
};

// Adds nothing to ICharAI. The door cases need a customer only as an identity to compare by
// pointer.
struct Customer : ICharAI {};

}  // namespace

TEST_F(FloorTest, DoorFlagsStayIndependentAndDriveTheWidget) {
    // The class has to be registered under its name before build() runs, because the layout below
    // asks for it through the ui attribute.
    scene::ViewClasses::defineContainer("test.DoorUI", scene::ContainerView::classOf<TestDoorView>());
    build(R"(<DoorContainerData containerName="door" ui="test.DoorUI"><LayoutData x="0" y="0"/></DoorContainerData>
             <DoorContainerData containerName="plain"><LayoutData x="0" y="0"/></DoorContainerData>)");
    auto door = std::dynamic_pointer_cast<DoorContainer>(built->findContainer("door"));
    auto plain = std::dynamic_pointer_cast<DoorContainer>(built->findContainer("plain"));
    ASSERT_TRUE(door);
    ASSERT_TRUE(plain);
    // The cast proves that the ui attribute led to the registered class. The raw pointer does not
    // own the widget; the door's view keeps it alive.
    auto* widget = dynamic_cast<TestDoorView*>(door->view().get());
    ASSERT_TRUE(widget);
    // An unlocked door makes its widget untouchable from the start, before any setter is called. A
    // view without the door interface keeps its touch.
    EXPECT_FALSE(widget->touchable());
    EXPECT_TRUE(plain->view()->touchable());

    auto first = std::make_shared<Customer>();
    auto second = std::make_shared<Customer>();
    enum class Step { Reserve, Lock, Unlock, Release, ReserveOther };
    struct Row {
        Step step;
        // The flags expected after the step has run, not before it.
        bool locked, avaible;
        // The customer expected from reservedBy() after the step; null stands for no reservation.
        std::shared_ptr<Customer> by;
    };
    // The customer's road through a cabin: reserve, lock on entering, unlock
    // and release on leaving, and the flags never touch each other.
    const Row road[] = {
        {Step::Lock, true, true, nullptr},     // locked without a reservation: still unreserved
        {Step::Unlock, false, true, nullptr},
        {Step::Reserve, false, false, first},  // reserved, not locked: not free
        {Step::Lock, true, false, first},
        {Step::Unlock, false, false, first},
        {Step::Lock, true, false, first},
        {Step::Release, true, true, nullptr},  // releasing leaves the lock
        {Step::ReserveOther, true, false, second},
        {Step::Unlock, false, false, second},
    };
    // Both doors walk the same road, which shows that the model's flags do not depend on what kind
    // of view the door has. The order of the rows matters, since each step starts from the state
    // the one before left behind.
    for (DoorContainer* d : {door.get(), plain.get()}) {
        const bool withWidget = d == door.get();
        for (std::size_t i = 0; i < std::size(road); ++i) {
            SCOPED_TRACE((withWidget ? "widget, step " : "plain view, step ") + std::to_string(i));
            const Row& r = road[i];
            switch (r.step) {
                case Step::Reserve: d->setReservedBy(first); break;
                case Step::ReserveOther: d->setReservedBy(second); break;
                case Step::Release: d->setReservedBy(nullptr); break;
                case Step::Lock: d->setLocked(true); break;
                case Step::Unlock: d->setLocked(false); break;
            }
            EXPECT_EQ(d->locked(), r.locked);
            EXPECT_EQ(d->isAvaible(), r.avaible);
            EXPECT_EQ(d->reservedBy(), r.by);
            if (withWidget) {
                // The widget follows the lock alone: it takes touches while locked and shows the
                // door open while unlocked. Reserving or releasing changes neither, as in step 6,
                // where the release leaves it touchable and closed.
                EXPECT_EQ(widget->touchable(), r.locked);
                EXPECT_EQ(widget->doorOpen(), !r.locked);
            } else {
                EXPECT_TRUE(d->view()->touchable());
            }
        }
    }
}

TEST_F(FloorTest, AReservationOutlivesItsCustomerUntilTheDoorIsDisposed) {
    build(R"(<DoorContainerData containerName="door"><LayoutData x="0" y="0"/></DoorContainerData>)");
    auto door = std::dynamic_pointer_cast<DoorContainer>(built->findContainer("door"));
    ASSERT_TRUE(door);
    auto customer = std::make_shared<Customer>();
    door->setReservedBy(customer);
    // Drops the last owning reference. The door does not keep its customer alive, so reservedBy()
    // has nothing left to return.
    customer.reset();
    EXPECT_EQ(door->reservedBy(), nullptr);
    // The reservation is a state of its own and is not worked out from reservedBy(). Code that
    // takes a null customer for a free door would be wrong here.
    EXPECT_FALSE(door->isAvaible());
    // Disposing clears the reservation that the vanished customer could no longer release.
    door->dispose();
    EXPECT_TRUE(door->isAvaible());
}
