/*
 * Holds the single level flow in a function-local static that starts null; install replaces it,
 * and passing null clears it.
 */
#include "screens/interfaces/ILevelFlow.hpp"

namespace korvelo::screens {

namespace {
std::shared_ptr<ILevelFlow>& slot() {
    static std::shared_ptr<ILevelFlow> flow;
    return flow;
}
}  // namespace

void ILevelFlow::install(std::shared_ptr<ILevelFlow> flow) { slot() = std::move(flow); }

const std::shared_ptr<ILevelFlow>& ILevelFlow::installed() { return slot(); }

}  // namespace korvelo::screens
