#pragma once

#include <cstdint>
#include <memory>

class Game;
class Keyboard;
class Text2D;

// The game's side of the engine's drop-down console: the console font,
// which lays the overlay out, and the game's console entries, both set up
// once the engine has started; and the key that opens and closes the
// overlay while the game runs, the engine console's own chord (Control and
// the grave accent), as in the launcher.
class GameConsole
{
public:
    static constexpr const char* kFontFile = "Fonts/C4.otf";
    static constexpr float kFontSize = 9.0f;

    // The font is made in any case; only an engine with the console
    // overlay gets it and the game's entries.
    explicit GameConsole(Game& game);
    ~GameConsole();
    GameConsole(const GameConsole&) = delete;
    GameConsole& operator=(const GameConsole&) = delete;

    Text2D* GetFont() const { return font_.get(); }

    // Opens the overlay when it is closed and closes it when open, in the
    // frame the chord was typed; true when it did. Nothing without the
    // keyboard or the overlay.
    static bool HandleKey(const Keyboard* keyboard);
    // The overlay exists and is open: it has the keys.
    static bool IsOpen();

private:
    std::unique_ptr<Text2D> font_;
};
