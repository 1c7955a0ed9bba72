#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class GameServiceListeners;
class InterfaceManager;

// Sending a chapter's score to its campaign's leaderboard from screen 36.
// The online service answers on its worker through the listeners; a failure
// is offered again on screen 36 whenever the player reaches another screen,
// until the game is reset.
class ScoreSubmission
{
public:
    enum State : std::int32_t
    {
        kIdle = 0,
        kSending = 2,
        kFailed = 3
    };

    static constexpr std::int32_t kScreen = 36;
    static constexpr std::int32_t kTextField = 1;
    static constexpr std::int32_t kRetryButton = 1000;
    static constexpr std::int32_t kGiveUpButton = 1001;
    static constexpr std::int32_t kSuccess = 1;

    // What the submission asks of the game: back to the main menu after a
    // sent score, and a screen shown with its transition.
    struct Host
    {
        std::function<void()> returnToMainMenu;
        std::function<void(std::int32_t screenId)> showScreen;
    };

    ScoreSubmission(InterfaceManager& interface, GameServiceListeners& listeners, Host host);

    // The failure waits to be shown when screen 36 comes: true once, which
    // takes the wait back.
    bool TakeFailureToShow();
    // The sending notice on screen 36 and a fresh answer awaited; false,
    // with nothing changed, without the screen.
    bool ShowSending();
    void SetSending() { state_ = kSending; }
    // The failure text with the two buttons, the second one highlighted.
    void ShowFailed();
    // Every frame: a success goes back to the main menu, a failure is shown;
    // a failure shown before comes back while the service is online and no
    // action is pending, unless a screen of the score or the menus to it
    // shows. Nothing while its own return to the menu runs.
    void Update(std::int32_t currentScreen, bool actionPending);
    void Reset() { state_ = kIdle; }

    State GetState() const { return state_; }

private:
    void SetText(const char* key) const;

    InterfaceManager& interface_;
    GameServiceListeners& listeners_;
    Host host_;
    State state_ = kIdle;
    bool showFailure_ = false;
    bool updating_ = false;
};
