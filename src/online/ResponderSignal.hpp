#pragma once
// The handle of one pending remote call: callers attach a result handler
// and an error handler, before or after the outcome arrives.
//
// A handle takes exactly one outcome and keeps it. A handler set after the
// outcome arrived still receives it (at once, from inside the setter), and
// setting the same kind of handler again delivers it again. Clearing both
// handlers detaches the caller: the outcome then stays in the handle and
// reaches nobody.

#include <functional>
#include <memory>
#include <string>

#include "runtime/Value.hpp"

namespace korvelo::online {

using OutcomeHandler = std::function<void(const rt::Value&)>;

class IResponderSignal {
  public:
    virtual ~IResponderSignal() = default;
    /// Sets (or, with none, clears) the result handler; returns this handle.
    virtual IResponderSignal& setResultHandler(OutcomeHandler handler) = 0;
    /// Sets (or, with none, clears) the error handler; returns this handle.
    virtual IResponderSignal& setErrorHandler(OutcomeHandler handler) = 0;
    /// The remote method's wire name.
    [[nodiscard]] virtual const std::string& method() const = 0;
};

class ResponderSignal final : public IResponderSignal {
  public:
    IResponderSignal& setResultHandler(OutcomeHandler handler) override;
    IResponderSignal& setErrorHandler(OutcomeHandler handler) override;
    [[nodiscard]] const std::string& method() const override { return method_; }
    void setMethod(std::string method) { method_ = std::move(method); }

    /// The remoting layer's two entry points. Only the first outcome counts.
    void handleResult(const rt::Value& result);
    void handleError(const rt::Value& error);

    [[nodiscard]] bool received() const { return received_; }
    [[nodiscard]] bool isError() const { return isError_; }
    [[nodiscard]] const rt::Value& data() const { return data_; }

  private:
    void arrive(const rt::Value& v, bool error);

    OutcomeHandler resultHandler_;
    OutcomeHandler errorHandler_;
    bool received_ = false;
    bool isError_ = false;
    rt::Value data_;
    std::string method_;
};

}  // namespace korvelo::online
