#pragma once

#include "app/Overlay.h"
#include "core/EventListener.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class Gadget;
class GadgetLabel;
class GadgetTextbox;
class GadgetWindow;
class Keyboard;
class Text2D;

// The drop-down console: a window that slides down from the top of the
// screen with a command line and four lines of results; a result wider than
// the window wraps onto further lines. Earlier results stay readable: Page
// Up and Page Down (and Scroll, which the program gives its mouse wheel)
// move the four lines back through them; a new result shows the newest.
// Return runs the line through the console; Up and Down browse its
// history. The overlay owns its window, which it pushes on the GUI's modal
// stack while it shows: the screen beneath takes no clicks meanwhile, and a
// dark veil below the window shows it so. Main thread only.
class ConsoleOverlay : public Overlay, public EventListener
{
public:
    static constexpr std::int32_t kId = 1;
    static constexpr std::int32_t kResultCount = 4;
    // Screen heights per second.
    static constexpr float kSpeed = 1.0f;
    // Result lines kept for reading back.
    static constexpr std::size_t kKeptLines = 500;
    // The grave accent, with Control held, opens and closes the console
    // (Control keeps the key from typing into the command line).
    static constexpr std::uint32_t kToggleKey = 0xC0;
    static constexpr std::uint32_t kControlKey = 0x11;
    using AnswerSink = std::function<void(const char* text)>;

    ConsoleOverlay();
    ~ConsoleOverlay() override;

    // Pushes the window (unless it is still on the stack) and focuses the
    // command line; nothing when open already.
    void Open() override;
    // Gives up the keys at once; the window slides up on later updates.
    void Close() override;
    // Slides the window; at the top it leaves the modal stack.
    void Update(float seconds) override;
    // Whether this frame's keys ask to open or close the console: the grave
    // key came up with Control held as it went down or came up, as the
    // key's own events tell, however fast the two were typed and whichever
    // was let go first, or with Control still down.
    static bool IsToggleChord(const Keyboard& keyboard);
    // Lays the overlay out for a font; until then it does not move.
    void SetFont(Text2D* style);
    // Key events of the command line.
    void OnEvent(void* eventData) override;
    // Shows the text as the newest result, wrapped to the window, and hands
    // it to the answer sink.
    void Print(const char* text);
    // A command's own answer to the line typed: shown as Print shows it, in
    // place of the console's line for that command (its name, "[executed]"
    // and its use), which would only repeat the use below the answer.
    void Answer(const char* text);
    // Moves the result lines by so many lines: positive back to older ones.
    void Scroll(std::int32_t lines);
    // Lines the results are scrolled back by; 0 shows the newest.
    std::int32_t GetScrollBack() const { return scrollBack_; }
    // Where every result goes as well, such as a program's log.
    void SetAnswerSink(AnswerSink sink) { answerSink_ = std::move(sink); }

    float GetOffset() const { return offset_; }
    float GetHeight() const { return height_; }
    GadgetWindow& GetWindow() const { return *window_; }
    const Gadget& GetVeil() const { return *veil_; }
    GadgetTextbox& GetTextbox() const { return *textBox_; }
    // 0 is the newest result line.
    GadgetLabel& GetResult(std::int32_t index) const { return *results_[index]; }

private:
    void RunCommandLine();
    // The output broken into lines that fit between the window's margins.
    std::vector<std::string> ResultLines(const char* output) const;
    // The four kept lines from the scroll position onto the labels.
    void ShowResults();

    float speed_ = kSpeed;
    float offset_ = 0.0f;
    float height_;
    Text2D* textStyle_ = nullptr;
    GadgetWindow* window_;
    GadgetTextbox* textBox_;
    GadgetLabel* results_[kResultCount];
    // Below the window, over the screen that takes no input while it shows.
    Gadget* veil_;
    bool fullReported_ = false;
    // The command of the line being run gave its own answer.
    bool answered_ = false;
    // Newest first.
    std::deque<std::string> lines_;
    std::int32_t scrollBack_ = 0;
    AnswerSink answerSink_;
};
