#pragma once
// A group transition builder: it gathers the layer transitions of the
// groups of a mask (bit 2 floors, 4 objects, 8 characters) within a scene,
// a cell or a column into one timeline and keeps an animation state.
//
// Builds return a paused timeline that the caller plays (or starts and puts
// into a timeline of its own), or null when nothing has a duration: every
// caller checks for null. Children out of sight (planes in front of the
// camera, columns beside it) are started at once and run on their own,
// whether or not the returned timeline is ever played.
//
//   group          a mask of group bits
//   timing         the ordering settings; none gives the default of the
//                  direction (in: bits from the lowest up; out: from the
//                  highest down)
//   cell           the scene builder leaves out cells whose depth index is
//                  below it; the others pass it on
//   kill           a running timeline of the same direction and bit is
//                  stopped and replaced (off: it runs on outside the table)
//   skipExist      a bit is built only when one of its direction runs
//   defaultPositon layers start from their transitions' start values; off,
//                  from where they stand

#include <memory>
#include <optional>
#include <string>

#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"

namespace korvelo::scene {

class BaseModel;

class IAnimContainer {
public:
    virtual ~IAnimContainer() = default;

    virtual std::shared_ptr<rt::Timeline> transitionIn(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                                       int cell = 0, bool kill = true, bool skipExist = false,
                                                       bool defaultPositon = true) = 0;
    virtual std::shared_ptr<rt::Timeline> transitionOut(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                                        int cell = 0, bool kill = true, bool skipExist = false,
                                                        bool defaultPositon = true) = 0;
    /// One of the animation states of AnimTiming; it changes when a build
    /// is made and when the timeline it returned completes.
    [[nodiscard]] virtual const std::string& state() const = 0;
    virtual void setState(std::string state) = 0;
    /// The model built over (null once disposed).
    [[nodiscard]] virtual std::shared_ptr<BaseModel> model() const = 0;
    /// Stops every timeline this builder and those below it started, and
    /// every layer tween beneath; all their states become "none".
    virtual void kill() = 0;
};

}  // namespace korvelo::scene
