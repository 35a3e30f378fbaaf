#pragma once
// The customer's speech bubble on the symbol McModalDialogue: frame 1 the
// bubble with the garment picture `mcGarmentVisual` and the text
// `txtMessage`, frame 2 a wider bubble with the text alone.
//
// The interaction presenter opens it (not modal), writes each line into
// `message` and, for a line that names a garment, `garmentId`, and slides it
// out before the chosen answer takes effect. It departs from the pattern in
// its events: "modalOpened" and "modalClosed" come 500 ms after the end of
// each slide, on a runtime delay that a new transition or disposal cancels;
// disposal raises "modalKilled". It has no buttons and takes no data.

#include <string>

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalDialogue : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalDialogue";
    static constexpr Pattern PATTERN{.eventDelayMs = 500, .raisesKilled = true};
    /// The frames of the bubble with and without a picture.
    static constexpr int FRAME_PICTURE = 1;
    static constexpr int FRAME_TEXT = 2;

    ModalDialogue() : BaseModal(PATTERN) {}

    [[nodiscard]] const std::string& message() const { return message_; }
    /// Refreshes only when the text differs.
    void setMessage(const std::string& text);
    [[nodiscard]] int garmentId() const { return garmentId_; }
    /// Refreshes at every write; 0 or less shows the bubble without a
    /// picture. An id the picture clip has no label for leaves the picture
    /// where it was.
    void setGarmentId(int id);

    void dispose() override;

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    std::string message_;
    int garmentId_ = 0;
};

}  // namespace korvelo::screens
