#pragma once

#include "app/Overlay.h"
#include "core/EventListener.h"

#include <cstdint>
#include <string>
#include <vector>

class GadgetLabel;
class GadgetTextbox;
class GadgetWindow;
class Text2D;

// The drop-down console: a window that slides down from the top of the
// screen with a command line and the last four lines of results; a result
// wider than the window wraps onto further lines.
// Return runs the line through the console; Up and Down browse its
// history. The overlay owns its window, which it pushes on the GUI's modal
// stack while it shows. Main thread only.
class ConsoleOverlay : public Overlay, public EventListener
{
public:
    static constexpr std::int32_t kId = 1;
    static constexpr std::int32_t kResultCount = 4;
    // Screen heights per second.
    static constexpr float kSpeed = 1.0f;

    ConsoleOverlay();
    ~ConsoleOverlay() override;

    // Pushes the window (unless it is still on the stack) and focuses the
    // command line; nothing when open already.
    void Open() override;
    // Gives up the keys at once; the window slides up on later updates.
    void Close() override;
    // Slides the window; at the top it leaves the modal stack.
    void Update(float seconds) override;
    // Lays the overlay out for a font; until then it does not move.
    void SetFont(Text2D* style);
    // Key events of the command line.
    void OnEvent(void* eventData) override;
    // Shows the text as the newest result, wrapped to the window.
    void Print(const char* text);

    float GetOffset() const { return offset_; }
    float GetHeight() const { return height_; }
    GadgetWindow& GetWindow() const { return *window_; }
    GadgetTextbox& GetTextbox() const { return *textBox_; }
    // 0 is the newest result line.
    GadgetLabel& GetResult(std::int32_t index) const { return *results_[index]; }

private:
    void RunCommandLine();
    // The output broken into lines that fit between the window's margins.
    std::vector<std::string> ResultLines(const char* output) const;
    // Moves the older lines up and shows the text as the newest.
    void AddResult(const char* text);

    float speed_ = kSpeed;
    float offset_ = 0.0f;
    float height_;
    Text2D* textStyle_ = nullptr;
    GadgetWindow* window_;
    GadgetTextbox* textBox_;
    GadgetLabel* results_[kResultCount];
    bool fullReported_ = false;
};
