#pragma once
// The menu's sign-out badge: the picture "btnLogout" with a greeting in the
// Tekton bitmap font (size 14, a 156 × 78 box, centred both ways, lines 10
// closer than the font's), shown while somebody is signed in.
//
// At set-up it hears touches on the picture and every "change" of the user
// record, and hides itself. On a change with somebody signed in the greeting
// becomes "Hoş Geldin \n" and the name, the badge's layer plays its
// in-transition from the start and the badge shows; on a change with nobody
// signed in the greeting empties and the layer plays its out-transition. A
// touch that begins on the picture signs out at once (`clear` of the user
// record), whose "change" then takes the badge away. Its `params` (the
// container's uiparams, or none) are kept and never read.

#include <memory>
#include <optional>

#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "runtime/text/BitmapFont.hpp"
#include "screens/views/layout/elements/LayoutWidget.hpp"

namespace korvelo::screens {

class LogoutBtnUI final : public LayoutWidget {
public:
    static constexpr const char* GREETING = "Hoş Geldin \n";
    static constexpr double FONT_SIZE = 14;
    static constexpr double BOX_WIDTH = 156;
    static constexpr double BOX_HEIGHT = 78;
    static constexpr double LEADING = -10;
    /// The ink of the greeting on the badge's white card.
    static constexpr std::uint32_t INK = 0x2B2D42;

    LogoutBtnUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate);
    LogoutBtnUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate,
                const rt::Object& params);

    [[nodiscard]] const std::optional<rt::Object>& params() const { return params_; }
    /// The greeting field (null before set-up).
    [[nodiscard]] const std::shared_ptr<rt::BitmapText>& greeting() const { return greeting_; }

    /// Stops hearing the user record and the picture, drops the params,
    /// then disposes the widget.
    void dispose() override;

protected:
    void setUp() override;

private:
    void onUserChange();

    std::optional<rt::Object> params_;
    std::shared_ptr<rt::BitmapText> greeting_;
    rt::ScopedListener user_;
    std::vector<rt::ScopedListener> touches_;
};

}  // namespace korvelo::screens
