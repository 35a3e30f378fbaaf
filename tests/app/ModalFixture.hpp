#pragma once
// A pop-up for the modal manager's tests, built the way the game's pop-ups
// are: a clip of the fixture pack's panel with an OK button, sliding down
// into place in 0.35 s and back up when OK is tapped; input on only while it
// is open. Made through its pop-up class, `fixtureClass<T>()`.

#include <memory>
#include <string>

#include "app/utils/IModal.hpp"
#include "app/utils/ModalEvent.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/tween/Tween.hpp"

namespace apptest {

inline std::shared_ptr<rt::ClipLibrary> modalPack() {
    static auto lib = rt::ClipLibrary::load(KORVELO_SOURCE_DIR "/tests/app/fixtures/modal-panel.xml");
    return lib;
}

class FixturePopUp : public rt::MovieClip, public korvelo::app::IModal {
public:
    static constexpr double SLIDE_SECONDS = 0.35;

    /// Wraps the symbol's button; input stays off until it has opened.
    void init() {
        ok_ = korvelo::AbstractButton::create(child("mcBtnOk"), "ok");
        ok_->signals()->click().add([this](rt::Event&) { okTapped(); });
        setTouchable(false);
    }

    std::shared_ptr<rt::Animation> transitonIn() override {
        setY(-height());
        return slide(0, true);
    }
    std::shared_ptr<rt::Animation> transitonOut() override {
        setY(0);
        return slide(-height(), false);
    }
    void dispose() override {
        if (disposed()) return;
        rt::Tween::killTweensOf(rt::TweenTarget::untracked(this));
        ok_->dispose();
        ++disposals;
        rt::MovieClip::dispose();
    }
    void removeFromParent(bool dispose = false) override { rt::DisplayObject::removeFromParent(dispose); }
    void setData(rt::Value v) override { data_ = std::move(v); }
    [[nodiscard]] rt::Value data() const override { return data_; }
    [[nodiscard]] const std::string& guid() const override { return guid_; }
    void setGuid(std::string g) override { guid_ = std::move(g); }

    int disposals = 0;

private:
    std::shared_ptr<rt::Animation> slide(double toY, bool opening) {
        auto self = std::static_pointer_cast<FixturePopUp>(this->self());
        rt::Tween::killTweensOf(self);
        std::weak_ptr<FixturePopUp> weak = self;
        return rt::Tween::to(self, SLIDE_SECONDS, {{"y", toY}},
                             {.paused = true, .onComplete = [weak, opening] {
                                  auto p = weak.lock();
                                  if (!p) return;
                                  p->setTouchable(opening);
                                  korvelo::app::ModalEvent e(opening ? korvelo::app::ModalEvent::OPENED
                                                                     : korvelo::app::ModalEvent::CLOSED);
                                  p->dispatchEvent(e);
                              }});
    }
    void okTapped() {
        if (auto out = transitonOut()) out->restart();
    }

    std::shared_ptr<korvelo::AbstractButton> ok_;
    rt::Value data_;
    std::string guid_;
};

/// Another pop-up class derived from the first.
class FixtureSubPopUp : public FixturePopUp {};

template <class T>
std::shared_ptr<T> makeFixture() {
    auto p = modalPack()->createAs<T>("McFixturePanel");
    p->init();
    return p;
}

/// The pop-up class of T.
template <class T>
korvelo::app::ModalClass fixtureClass() {
    return korvelo::app::ModalClass::of<T>(&makeFixture<T>);
}

}  // namespace apptest
