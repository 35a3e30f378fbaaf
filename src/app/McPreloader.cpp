#include "app/McPreloader.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/Trace.hpp"

namespace korvelo::app {

McPreloader::McPreloader() {
    // The scripts live in the clip itself, so they may use it directly.
    addFrameScript(1, [this] {
        if (auto bar = progressBar()) bar->stop();
        progressPercent_ = 0;
    });
    addFrameScript(3, [this] {
        if (progressPercent_ < 99) gotoAndPlay("loop1");
    });
    addFrameScript(4, [this] {
        stop();
        dispatch(PRELOADER_DONE);
    });
}

std::shared_ptr<McPreloader> McPreloader::create(const rt::ClipLibrary& pack) {
    return pack.createAs<McPreloader>(SYMBOL);
}

std::optional<double> McPreloader::percentFor(int step, double ratio) {
    if (!(ratio > 0)) return std::nullopt;
    return ((step - 1) / double(STEPS) + ratio / STEPS) * 100;
}

std::optional<double> McPreloader::report(int step, double ratio) {
    const auto percent = percentFor(step, ratio);
    if (!percent) return std::nullopt;
    showPercent(*percent);
    rt::trace(*percent);
    return percent;
}

void McPreloader::showPercent(double percent) {
    if (auto bar = progressBar()) bar->gotoAndStop(percent >= 1 ? static_cast<int>(std::floor(std::min(percent, 100.0))) : 1);
    progressPercent_ = percent;
}

std::shared_ptr<rt::MovieClip> McPreloader::progressBar() const { return childAs<rt::MovieClip>("mcProgress"); }

}  // namespace korvelo::app
