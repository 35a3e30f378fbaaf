#pragma once
// The help pages on the symbol McModalHelp: each frame is a page (frame 1
// first), with the buttons mcBtnPrev, mcBtnNext and mcBtnBack. It opens on
// page 1 with the previous button hidden; next and previous turn the page
// and then show the buttons that lead somewhere (on page 1 next alone, on
// the last page previous alone; a single page keeps next shown, leading
// nowhere). Next and previous answer every tap between "modalOpened" and
// "modalClosed", the back button its first tap, which slides the pop-up out.
// It shows no caption from the `Language` table, raises no "triggered" and
// takes no data.

#include <memory>

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalHelp : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalHelp";

    ModalHelp() : BaseModal(Pattern{}) {}

    /// The page shown (the clip's frame).
    [[nodiscard]] int page() const { return currentFrame(); }
    [[nodiscard]] int pageCount() const { return totalFrames(); }

protected:
    void initDisplayList() override;

private:
    void turn(int by);
    void showButtons();

    std::shared_ptr<rt::DisplayObject> prev_, next_;
};

}  // namespace korvelo::screens
