#pragma once
// The base of the HUD's views over editor-drawn symbols. A view is made
// from its symbol by `ClipLibrary::createAs` and knows the symbol only by
// child names, frames and labels. It sets itself up once, the first time it
// stands on the stage; what is written before is stored and drawn then.
//
// Gauges also keep the size their symbol was drawn at when they were made:
// they report it times their scale for the rest of their life, whatever
// their masks and panels do, so that layout groups never move, and refuse
// writes of their size.

#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"

namespace korvelo {

/// The pack of editor-drawn clips the views are made from.
using ClipPack = std::shared_ptr<const rt::ClipLibrary>;

/// Thrown by writes of a size that a view fixes.
class ReadOnlyProperty : public std::logic_error {
public:
    ReadOnlyProperty() : std::logic_error("read only property") {}
};

class HudClip : public rt::MovieClip {
public:
    HudClip();
    [[nodiscard]] bool isSetUp() const { return setUp_; }

protected:
    /// Runs once, when the view first stands on the stage.
    virtual void setUp() {}
    /// A child by path that the symbol must hold (throws rt::ClipError naming it).
    [[nodiscard]] std::shared_ptr<rt::MovieClip> clipAt(const std::string& path) const;
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> objectAt(const std::string& path) const;

private:
    bool setUp_ = false;
};

class GaugeClip : public HudClip {
public:
    [[nodiscard]] double width() const override { return drawnW_ * scaleX(); }
    [[nodiscard]] double height() const override { return drawnH_ * scaleY(); }
    void setWidth(double) override { throw ReadOnlyProperty(); }
    void setHeight(double) override { throw ReadOnlyProperty(); }

    /// Records the drawn size (the factories call it once the symbol is attached).
    void recordSize();

protected:
    double drawnW_ = 0, drawnH_ = 0;
};

/// Makes a view of class T from a symbol of the pack.
template <class T>
std::shared_ptr<T> makeView(const ClipPack& pack, const std::string& symbol) {
    auto v = pack->createAs<T>(symbol);
    if constexpr (std::is_base_of_v<GaugeClip, T>) v->recordSize();
    return v;
}

}  // namespace korvelo
