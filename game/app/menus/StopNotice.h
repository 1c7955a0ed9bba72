#pragma once

#include "game/app/menus/NoticeLine.h"

#include "core/RefHolder.h"
#include "core/String.h"
#include "core/WString.h"
#include "input/Mouse.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Font;
class Keyboard;
class Renderer;
class Text2D;
class TranslationTable;

// The end of a game that cannot go on without a file of its data that does
// not read: the player is told in words, on a black screen of the notice's
// own, in the loaded language where its texts have the words and in English
// otherwise, and the game ends with a failure status once the player presses
// a key or clicks, or after kSeconds. It needs nothing of the interface or
// the parameter files, which may be the very files that did not read, and
// its font is read as the game starts; where even that could not be read
// (the game's folder gone before), the words are drawn in the program's
// built-in font. Main thread only.
class StopNotice
{
public:
    using Line = NoticeLine;
    static constexpr Line kTitle{"translateStopTitle", "Velmora cannot go on"};
    static constexpr Line kFileLine{"translateStopFile", "This file of the game cannot be read:"};
    static constexpr Line kAdvice{"translateStopAdvice", "Install the game again, or remove the mod that changes it."};
    static constexpr Line kQuit{"translateStopQuit", "Press a key to quit."};
    static constexpr double kSeconds = 30.0;
    // A key pressed as the notice comes was meant for the game.
    static constexpr double kInputDelaySeconds = 0.5;
    static constexpr int kExitStatus = 1;
    // The interface's own fonts may be what did not read.
    static constexpr const char* kFontFile = "Fonts/arial.ttf";

    StopNotice();
    ~StopNotice();
    StopNotice(const StopNotice&) = delete;
    StopNotice& operator=(const StopNotice&) = delete;

    // Reads the notice's font and keeps it, so that a notice raised after
    // the game's folder went away still has it.
    void ReadFont();
    // Shows the notice for the file, and says on stderr that the game ends;
    // a notice already raised stays as it is.
    void Raise(const String& file, TranslationTable& texts);
    bool IsRaised() const { return raised_; }
    // Top to bottom: the title, the file's line, the file, the advice and
    // how to quit.
    const std::vector<WString>& GetLines() const { return lines_; }
    // A key went down since the keyboard's last update, or a mouse button
    // since the last look (the first look at a mouse takes note of its
    // presses so far).
    bool Answered(const Keyboard* keyboard, const Mouse* mouse);
    // The notice shows from the first update on, now in steady seconds (the
    // player's time, however slowly frames come); true once the game is to
    // end: kSeconds after it shows, or at an answer kInputDelaySeconds after
    // its first frame was drawn. Until the player has seen it, an answer was
    // meant for the game (a click queued while the game was busy loading,
    // say), and a notice never drawn still ends by itself.
    bool Update(double now, bool answered);
    // The lines centred on the renderer's back buffer of that aspect
    // (height over width), into the canvas begun for the frame (in its
    // normalised space).
    void Draw(Renderer& renderer, float aspect);

private:
    // The fonts made for that height of the notice (anew when it changes).
    void MakeFonts(std::int32_t fontHeight);

    const Mouse* watchedMouse_ = nullptr;
    std::uint32_t pressesSeen_[Mouse::kButtonCount] = {};
    bool raised_ = false;
    std::optional<double> shownSince_;
    bool drawn_ = false;
    std::optional<double> seenSince_;
    std::vector<WString> lines_;
    RefHolder<Font> keptFont_;
    std::int32_t fontHeight_ = 0;
    std::unique_ptr<Text2D> titleFont_;
    std::unique_ptr<Text2D> textFont_;
};
