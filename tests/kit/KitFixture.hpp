/*
 * Supplies kit tests with a small set of clips built from text in memory and a stage to put them
 * on. The text is parsed once into a shared library, from which `Bench` creates clips by symbol
 * name and places them on its overlay. Tests then send pointer input in stage coordinates.
 */
#pragma once
// Clips and a stage for kit tests: pointer input goes through the stage's
// real event path.

#include <memory>
#include <string>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/Stage.hpp"

namespace kittest {

// The symbols differ in the frame labels they offer: BareButton has none, and ToggleNoSelectedDown
// has only `up` and `selected`, so code that looks up another state must cope with its absence.
// Knob is drawn around its origin, from -6 to 6 and -10 to 10, so its position is its centre.
inline const char* kPack = R"(<clips>
  <symbol name="PlainButton" frames="4">
    <label name="up" frame="1"/><label name="over" frame="2"/><label name="down" frame="3"/>
    <label name="disabled" frame="4"/>
    <layer><key frame="1"><rect name="bg" x="0" y="0" width="100" height="40" color="#FF6F59"/>
      <text name="txtLabel" x="0" y="8" width="100" height="24" size="14">Tamam</text></key></layer>
  </symbol>
  <symbol name="BareButton" frames="1">
    <layer><key frame="1"><rect x="0" y="0" width="100" height="40" color="#1F7A8C"/></key></layer>
  </symbol>
  <symbol name="Toggle" frames="6">
    <label name="up" frame="1"/><label name="over" frame="2"/><label name="down" frame="3"/>
    <label name="selected" frame="4"/><label name="selected_over" frame="5"/><label name="selected_down" frame="6"/>
    <layer><key frame="1"><rect x="0" y="0" width="60" height="30" color="#FFC857"/></key></layer>
  </symbol>
  <symbol name="ToggleNoSelectedDown" frames="4">
    <label name="up" frame="1"/><label name="selected" frame="4"/>
    <layer><key frame="1"><rect x="0" y="0" width="60" height="30" color="#FFC857"/></key></layer>
  </symbol>
  <symbol name="Knob" frames="2">
    <label name="up" frame="1"/><label name="over" frame="2"/>
    <layer><key frame="1"><rect x="-6" y="-10" width="12" height="20" color="#1F7A8C"/></key></layer>
  </symbol>
</clips>)";

inline std::shared_ptr<rt::ClipLibrary> library() {
    static auto lib = rt::ClipLibrary::parse(kPack, "kit-test.xml");
    return lib;
}

/// A stage with clips placed on its overlay.
struct Bench {
    std::shared_ptr<rt::Stage> stage = rt::Stage::create(960, 540);
    std::shared_ptr<rt::MovieClip> place(const std::string& symbol, double x = 0, double y = 0) {
        auto c = library()->create(symbol);
        c->setPosition(x, y);
        stage->overlay()->addChild(c);
        return c;
    }
    void move(double x, double y) { stage->pointerMove(0, x, y); }
    void press(double x, double y) { stage->pointerDown(0, x, y); }
    void release(double x, double y) { stage->pointerUp(0, x, y); }
    // The move comes first so that the pointer is already over the target when it is pressed, as
    // with a real mouse.
    void click(double x, double y) {
        move(x, y);
        press(x, y);
        release(x, y);
    }
};

}  // namespace kittest
