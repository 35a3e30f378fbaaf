// The interaction engine on the shipped content: handing a new customer its
// interactions (draws, the request's and the welcome's init), and building
// the offered options of the first level's price request (garment queries
// over the garments, copies, placeholders, shuffle) as a step does when its
// voice clip has ended.
//
// Target: each well under a quarter of a 16.7 ms frame, since both happen
// inside one frame of a running level.

#include <benchmark/benchmark.h>

#include "ShippedContent.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/helpers/interactions/IInteractionCustomer.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"

using namespace korvelo;
using korvelo::bench::content;

namespace {

/// The least a customer is to the engine.
class Shopper : public rt::EventDispatcher, public floor::IInteractionCustomer {
public:
    // Hands out the shopper itself as the dispatcher. shared_from_this() needs an owning
    // shared_ptr, so a Shopper has to be made with std::make_shared, as both benchmarks do, and
    // not on the stack.
    std::shared_ptr<rt::EventDispatcher> events() override { return shared_from_this(); }
    bool marked4Exit() const override { return false; }
    int resourceIndex() const override { return 0; }
    const std::string& voicePrefix() const override { return prefix_; }
    double counter() const override { return counter_; }
    void setCounter(double v) override { counter_ = v; }
    bool exclamation() const override { return exclamation_; }
    void setExclamation(bool v) override { exclamation_ = v; }
    double satisfaction() const override { return satisfaction_; }
    void setSatisfaction(double v) override { satisfaction_ = v; }
    void setAnimState(const std::string&) override {}
    void setEmotion(std::shared_ptr<db::EmotionData>) override {}
    void idle(double) override {}
    // Price and item count are constants, so every iteration works from the same figures.
    floor::CustomerPrice price() override { return {57, 83}; }
    int itemcount() override { return 3; }
    std::shared_ptr<floor::Interaction> primaryInteraction() const override { return primary_; }
    void setPrimaryInteraction(std::shared_ptr<floor::Interaction> i) override { primary_ = std::move(i); }
    std::shared_ptr<floor::Interaction> secondaryInteraction() const override { return secondary_; }
    void setSecondaryInteraction(std::shared_ptr<floor::Interaction> i) override { secondary_ = std::move(i); }
    // Looks at the secondary slot alone: a shopper that holds just a primary interaction answers
    // false, and so does one whose secondary is set but not active.
    bool hasInteraction() const override { return secondary_ && secondary_->isActive(); }
    // Mutes the interaction with the dispatcher before starting it, the same order BM_OfferOptions
    // follows by hand. The pointer is used unchecked, so it must not be null.
    bool runInteraction(const std::shared_ptr<floor::Interaction>& i) override {
        floor::InteractionsController::instance()->muteInteraction(i);
        i->start();
        return true;
    }

private:
    std::string prefix_ = "F01_";
    double counter_ = 0, satisfaction_ = 70;
    bool exclamation_ = false;
    std::shared_ptr<floor::Interaction> primary_, secondary_;
};

// Sets up the process-wide state a benchmark runs against and takes it down again. Members are
// destroyed after the destructor's body, so the manual time and the fake audio are still in place
// while the dispatcher and the clock are cleared. For the same reason an Engine is declared first
// in each benchmark.
struct Engine {
    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> fake = std::make_shared<rt::FakeAudio>();
    // Built from the member above, so the two must stay in this order.
    rt::ScopedAudio audio{fake};
    Engine() {
        (void)content();
        // A fixed seed makes the random draws repeat from run to run.
        rt::seedRandom(5);
        auto model = app::GameModel::instance();
        model->reset();
        model->setInteractions(rt::Value::list());
        auto clock = app::GameClock::getInstance();
        // Neither benchmark advances the manual time, so the level clock does not reach this
        // duration however many iterations run.
        clock->setDuration(600000);
        clock->reset();
        clock->start();
        // Cleared before instance() is fetched, so the settings below are made after the clear and
        // not lost to it.
        floor::InteractionsController::clear();
        auto dispatcher = floor::InteractionsController::instance();
        dispatcher->setMinDifficulty(1);
        dispatcher->setMaxDifficulty(3);
        dispatcher->setInteractionRate(1);
    }
    ~Engine() {
        floor::InteractionsController::clear();
        app::GameClock::clear();
        app::GameModel::instance()->setInteractions(rt::Value());
    }
};

void BM_CreateInteraction(benchmark::State& state) {
    Engine engine;
    auto dispatcher = floor::InteractionsController::instance();
    for (auto _ : state) {
        // A new shopper each time, so both interaction slots start empty; its allocation is part
        // of the measured time.
        auto shopper = std::make_shared<Shopper>();
        dispatcher->createInteraction(shopper);
        benchmark::DoNotOptimize(shopper->primaryInteraction());
        state.PauseTiming();
        // Either slot may be null after the call, hence the test. Killing them and emptying the
        // model's list stay outside the timing and keep one iteration's interactions from piling
        // up into the next.
        for (const auto& i : {shopper->primaryInteraction(), shopper->secondaryInteraction()})
            if (i) i->kill();
        app::GameModel::instance()->setInteractions(rt::Value::list());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateInteraction)->Unit(benchmark::kMicrosecond);

void BM_OfferOptions(benchmark::State& state) {
    Engine engine;
    auto shopper = std::make_shared<Shopper>();
    auto row = db::DataBase::table("Interactions")
                   ->findBy(rt::Value::object({{"interactionId", 10}}))
                   .recordAs<db::InteractionData>();
    // Made straight from the chosen row instead of through createInteraction(), so no draw decides
    // which interaction is measured.
    auto request = floor::Interaction::create(shopper, row);
    floor::InteractionsController::instance()->muteInteraction(request);
    request->start();  // at step 1000, its clip playing
    // Read once after start(), which leaves the loop timing the offering and not this lookup.
    const rt::Value layout = request->currentStep()->stepParameters["optionsInterface"];
    // Captured by reference in the listener, so it must outlive the dispatching. It keeps the size
    // of the last offer, and stays 0 if no event arrives.
    std::size_t offered = 0;
    request->addEventListener("showOptions", [&](rt::Event& e) { offered = e.data["stepOptions"].asList()->items.size(); });
    for (auto _ : state) request->showOptionsInterface(layout);
    state.counters["options"] = static_cast<double>(offered);
    request->kill();
}
BENCHMARK(BM_OfferOptions)->Unit(benchmark::kMicrosecond);

}  // namespace
