#pragma once
// What the store's containers know of a customer: that it is one. A fitting
// cabin's door keeps the customer that reserved it as a weak link to this
// base; the customer's mind (CharAI) derives from it.

namespace korvelo::floor {

class ICharAI {
public:
    virtual ~ICharAI() = default;
};

}  // namespace korvelo::floor
