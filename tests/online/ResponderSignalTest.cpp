/*
 * Pins down the delivery rule of ResponderSignal: it keeps the first outcome of a call and hands
 * it to the handler of the matching kind, whether that handler was set before or after the outcome
 * came. Seen records every delivery as text, so kind, payload and order are compared together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/ResponderSignal.hpp"

using korvelo::online::ResponderSignal;
using rt::Value;

namespace {

struct Seen {
    std::vector<std::string> calls;
    // Makes a handler that notes its tag and the value as JSON: as("result") given Value(7)
    // records "result:7". It captures this, so the Seen object must outlive any delivery.
    korvelo::online::OutcomeHandler as(std::string tag) {
        return [this, tag](const Value& v) { calls.push_back(tag + ":" + rt::toJson(v)); };
    }
};

}  // namespace

TEST(ResponderSignal, HandlersSetBeforeTheOutcomeRunOnceWithIt) {
    ResponderSignal h;
    Seen seen;
    h.setResultHandler(seen.as("result")).setErrorHandler(seen.as("error"));
    EXPECT_TRUE(seen.calls.empty());
    h.handleResult(Value::object({{"ok", 1}}));
    EXPECT_EQ(seen.calls, std::vector<std::string>{R"(result:{"ok":1})"});
    EXPECT_TRUE(h.received());
    EXPECT_FALSE(h.isError());
    // A second outcome for the same call is not a second outcome.
    h.handleError(Value("late"));
    h.handleResult(Value(2));
    EXPECT_EQ(seen.calls.size(), 1u);
    EXPECT_EQ(rt::toJson(h.data()), R"({"ok":1})");
}

TEST(ResponderSignal, LateHandlersReceiveTheStoredOutcomeOfTheirKindOnly) {
    for (bool error : {false, true}) {
        ResponderSignal h;
        if (error)
            h.handleError(Value("boom"));
        else
            h.handleResult(Value(7));
        EXPECT_TRUE(h.received());
        EXPECT_EQ(h.isError(), error);
        Seen seen;
        h.setErrorHandler(seen.as("error"));
        h.setResultHandler(seen.as("result"));
        h.setResultHandler(seen.as("again"));  // setting the same kind again delivers again
        h.setResultHandler(nullptr);           // clearing delivers nothing
        // For the result 7, the first result handler gets it on being set and its replacement gets
        // it again; the error handler gets nothing. For an error only the error handler fires,
        // once.
        std::vector<std::string> want = error ? std::vector<std::string>{R"(error:"boom")"}
                                              : std::vector<std::string>{"result:7", "again:7"};
        EXPECT_EQ(seen.calls, want) << (error ? "error" : "result");
    }
}

TEST(ResponderSignal, ClearedHandlersDetachTheCallerUntilSetAgain) {
    ResponderSignal h;
    Seen seen;
    h.setResultHandler(seen.as("result")).setErrorHandler(seen.as("error"));
    // The outcome arrives while no handler is set. It must be kept and not dropped, because
    // setting the error handler again below delivers it.
    h.setResultHandler(nullptr).setErrorHandler(nullptr);
    h.handleError(Value("gone"));
    EXPECT_TRUE(seen.calls.empty());
    h.setErrorHandler(seen.as("error"));
    EXPECT_EQ(seen.calls, std::vector<std::string>{R"(error:"gone")"});
}

TEST(ResponderSignal, AHandlerMayClearItselfWhileRunning) {
    ResponderSignal h;
    int runs = 0;
    // The handler replaces itself during its own call, so the signal has to keep the running
    // callable alive until it returns; otherwise its captures would be destroyed under it.
    h.setResultHandler([&](const Value&) {
        ++runs;
        h.setResultHandler(nullptr).setErrorHandler(nullptr);
    });
    h.handleResult(Value(1));
    EXPECT_EQ(runs, 1);
}
