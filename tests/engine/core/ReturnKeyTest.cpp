/*
 * Checks a decision and its effect as two linked steps. DecideReturnKeyAction turns the key, the
 * modifiers and the full screen state into an action, and ApplyReturnKeyAction then changes window
 * settings built from the same row. The action applied is the one returned, not the one expected,
 * so a wrong decision also shows in the later checks.
 */
#include "engine/core/ReturnKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TorvEngine::ReturnKeyAction;
using TorvEngine::WindowSettings;

// The first five fields are the input and the last four the expected outcome. The field recreated
// is the expected return value of ApplyReturnKeyAction: true in the rows with a toggle, false
// where the key goes to the game.
struct ReturnCase {
    bool pressed;
    bool alt;
    bool control;
    bool fullscreen;
    bool border;
    ReturnKeyAction action;
    bool recreated;
    bool fullscreenAfter;
    bool borderAfter;
};

TEST(ReturnKey, ModifiersDecideWhatReturnDoes)
{
    constexpr auto Full = ReturnKeyAction::ToggleFullscreen;
    constexpr auto Border = ReturnKeyAction::ToggleBorder;
    constexpr auto Game = ReturnKeyAction::PassToGame;
    const std::vector<ReturnCase> cases = {
        // pressed alt control fullscr border  action  recreated fullscr border
        {true, false, false, false, true, Game, false, false, true},
        {true, false, false, true, true, Game, false, true, true},
        {true, true, false, true, true, Full, true, false, true},
        {true, true, false, false, true, Full, true, true, true},
        {true, true, false, false, false, Full, true, true, false},
        // Alt wins over Control, in full screen and out of it.
        {true, true, true, true, false, Full, true, false, false},
        {true, true, true, false, true, Full, true, true, true},
        {true, false, true, false, true, Border, true, false, false},
        {true, false, true, false, false, Border, true, false, true},
        // In full screen Control+Return is an ordinary key for the game.
        {true, false, true, true, true, Game, false, true, true},
        {true, false, true, true, false, Game, false, true, false},
    };

    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " alt " << c.alt << " control " << c.control << " fullscreen "
                                        << c.fullscreen << " border " << c.border);
        const ReturnKeyAction action = TorvEngine::DecideReturnKeyAction(c.pressed, c.alt, c.control, c.fullscreen);
        EXPECT_EQ(action, c.action);

        // Built anew for each row, because the action changes the settings in place. The size must
        // come out unchanged whichever action is applied.
        WindowSettings settings{640, 480, c.fullscreen, c.border};
        EXPECT_EQ(TorvEngine::ApplyReturnKeyAction(action, settings), c.recreated);
        EXPECT_EQ(settings.fullscreen, c.fullscreenAfter);
        EXPECT_EQ(settings.border, c.borderAfter);
        EXPECT_EQ(settings.width, 640u);
        EXPECT_EQ(settings.height, 480u);
    }
}

} // namespace
