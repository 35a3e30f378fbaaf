#pragma once
// The store manager's message on the symbol McModalManagerDialogue: one
// caption of the ManagerWarnings table in `txtMessage`, and the OK button
// `mcBtnOk`, whose first tap slides the pop-up out. It raises no
// "triggered" action.
//
// Data: a `ManagerWarningData` row (a record value); its caption becomes the
// message.

#include <string>

#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalManagerDialogue : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalManagerDialogue";

    ModalManagerDialogue() : BaseModal(Pattern{}) {}

    /// Takes a ManagerWarningData and shows its caption; anything else is
    /// ignored.
    void setData(rt::Value data) override;

    [[nodiscard]] const std::string& message() const { return message_; }
    /// Refreshes only when the text differs.
    void setMessage(const std::string& text);

protected:
    void initDisplayList() override;
    void refresh() override;

private:
    std::string message_;
};

}  // namespace korvelo::screens
