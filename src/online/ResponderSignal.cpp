/*
 * Joins an outcome and its handlers in whichever order they come: arrive delivers to a handler
 * already set, and a setter delivers an outcome already stored.
 */
#include "online/ResponderSignal.hpp"

namespace korvelo::online {

IResponderSignal& ResponderSignal::setResultHandler(OutcomeHandler handler) {
    resultHandler_ = std::move(handler);
    if (received_ && !isError_ && resultHandler_) {
        OutcomeHandler h = resultHandler_;  // the handler may replace itself
        h(data_);
    }
    return *this;
}

IResponderSignal& ResponderSignal::setErrorHandler(OutcomeHandler handler) {
    errorHandler_ = std::move(handler);
    if (received_ && isError_ && errorHandler_) {
        OutcomeHandler h = errorHandler_;
        h(data_);
    }
    return *this;
}

void ResponderSignal::handleResult(const rt::Value& result) {
    arrive(result, false);
}
void ResponderSignal::handleError(const rt::Value& error) {
    arrive(error, true);
}

void ResponderSignal::arrive(const rt::Value& v, bool error) {
    if (received_) return;  // one outcome per call
    data_ = v;
    isError_ = error;
    received_ = true;
    // The outcome is recorded before this call, so a handler set from inside it is served at once.
    // The copy keeps the running function alive if it replaces itself.
    OutcomeHandler h = error ? errorHandler_ : resultHandler_;
    if (h) h(data_);
}

}  // namespace korvelo::online
