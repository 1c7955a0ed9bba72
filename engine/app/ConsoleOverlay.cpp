#include "app/ConsoleOverlay.h"

#include "app/Console.h"
#include "core/IdCounter.h"
#include "core/SystemInfo.h"
#include "core/TextLineBreaker.h"
#include "core/WString.h"
#include "input/Keyboard.h"
#include "input/VirtualKeyTable.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <string>

namespace
{
constexpr std::uint32_t kConsoleUpKey = 0x26;
constexpr std::uint32_t kConsoleDownKey = 0x28;
constexpr std::uint32_t kConsolePageUpKey = 0x21;
constexpr std::uint32_t kConsolePageDownKey = 0x22;
// A page keeps one line of the previous one in view.
constexpr std::int32_t kConsolePageLines = ConsoleOverlay::kResultCount - 1;
// The output line, and the part of it the console may fill.
constexpr std::size_t kConsoleOutputBytes = 308;
constexpr std::size_t kConsoleOutputLimit = 305;
// As long as a line of a script file may be.
constexpr auto kConsoleLineLength = static_cast<std::int32_t>(Console::kLineLength);
// Gadget colours hold red in the low byte: (0x55, 0x33, 0x33) and
// (0x77, 0x55, 0x55).
constexpr std::uint32_t kConsoleWindowColour = 0x333355;
constexpr std::uint32_t kConsoleBoxColour = 0x555577;
constexpr std::uint32_t kConsoleBoxTextColour = 0xEEEEEE;
constexpr std::uint32_t kConsoleResultColour = 0xFFFFFF;
constexpr std::uint32_t kConsoleBodyAlpha = 200;
// Black over the screen beneath: what shows through is plainly inactive.
constexpr std::uint32_t kConsoleVeilColour = 0x000000;
constexpr std::uint32_t kConsoleVeilAlpha = 150;
// Deeper than any screen below the window reaches, 0..1 across its width.
constexpr float kConsoleVeilDepth = 2.0f;
constexpr std::uint32_t kConsoleTextAlpha = 127;
constexpr float kConsoleClosedOffset = 0.0001f;

float ConsoleMargin()
{
    return GetSystemInfo().GetSafeAreaMargin();
}
} // namespace

ConsoleOverlay::ConsoleOverlay() : Overlay(kId, "ConsoleOverlay"), height_(ConsoleMargin() + 0.25f)
{
    const float margin = ConsoleMargin();
    window_ = new GadgetWindow(GetIdCounter().Next(), "ConsoleOverlayWindow", 0.5f, -height_ / 2.0f, 1.0f, height_);
    window_->SetColorAll(kConsoleWindowColour);
    window_->SetAlphaAll(kConsoleBodyAlpha);
    // Disabled, it takes no pointer events of its own either.
    veil_ = new Gadget(GetIdCounter().Next(), "ConsoleVeil", 0.5f, height_ + kConsoleVeilDepth / 2.0f, 1.0f,
                       kConsoleVeilDepth, nullptr, 0);
    veil_->SetColorAll(kConsoleVeilColour);
    veil_->SetAlphaAll(kConsoleVeilAlpha);
    veil_->SetEnabled(false);
    window_->AddChild(veil_);
    for (std::int32_t i = 0; i < kResultCount; ++i)
    {
        auto* label = new GadgetLabel(GetIdCounter().Next(), "ResultLabel", margin + 0.01f,
                                      height_ - 0.01f + 0.03f * static_cast<float>(i), nullptr);
        label->SetTextColorAll(kConsoleResultColour);
        label->SetTextAlphaAll(kConsoleTextAlpha);
        label->SetAlphaAll(0);
        window_->AddChild(label);
        results_[i] = label;
    }
    textBox_ = new GadgetTextbox(GetIdCounter().Next(), "CommandTextbox", 0.5f, height_, 0.98f - 2.0f * margin, 0.05f,
                                 nullptr, nullptr, kConsoleLineLength, false);
    textBox_->SetColorAll(kConsoleBoxColour);
    textBox_->SetAlphaAll(kConsoleBodyAlpha);
    textBox_->SetTextColorAll(kConsoleBoxTextColour);
    textBox_->SetTextAlphaAll(kConsoleTextAlpha);
    textBox_->KeyEvents().AddListener(this);
    window_->AddChild(textBox_);
}

ConsoleOverlay::~ConsoleOverlay()
{
    // The window is ours whether or not it still shows; a GUI already gone
    // is not made again to unlink it.
    if (GuiManager* gui = GuiManager::Existing())
        gui->RemoveModal(window_);
    delete window_;
}

void ConsoleOverlay::Open()
{
    if (IsOpen())
        return;
    GuiManager& gui = GuiManager::Instance();
    if (!gui.IsModal(window_))
        gui.PushModal(window_);
    gui.SetFocus(textBox_);
    SetOpen(true);
}

void ConsoleOverlay::Close()
{
    Overlay::Close();
    // Keys typed while the window slides up belong to the screen below it,
    // not to the command line the player closed.
    GuiManager& gui = GuiManager::Instance();
    if (gui.IsFocus(textBox_))
        gui.SetFocus(nullptr);
}

void ConsoleOverlay::Update(float seconds)
{
    // A line at its longest takes no more characters: said once, not cut
    // without a word.
    if (textBox_->IsFull() && !fullReported_)
        Print(("The command line is full: it holds " + std::to_string(kConsoleLineLength) + " bytes").c_str());
    fullReported_ = textBox_->IsFull();
    if (textStyle_ == nullptr)
        return;
    if (IsOpen())
        offset_ += speed_ * seconds;
    else if (offset_ > kConsoleClosedOffset)
        offset_ -= speed_ * seconds;
    offset_ = std::min(std::max(offset_, 0.0f), height_);
    window_->SetPosition(0.0f, offset_ - height_);
    // Only a closed console leaves the stack at the top: a step of no time
    // right after opening must not take it away while it is open.
    if (offset_ == 0.0f && !IsOpen())
        GuiManager::Instance().RemoveModal(window_);
}

bool ConsoleOverlay::IsToggleChord(const Keyboard& keyboard)
{
    return keyboard.WasReleasedWith(kToggleKey, KeyRecord::kControl) ||
           (keyboard.IsKeyReleased(kToggleKey) && keyboard.IsKeyDown(kControlKey));
}

void ConsoleOverlay::SetFont(Text2D* style)
{
    if (style == nullptr)
        return;
    textStyle_ = style;
    for (GadgetLabel* label : results_)
        label->SetTextStyleAll(style);
    textBox_->SetTextStyleAll(style);
    const std::uint32_t screenWidth = Canvas2D::Instance()->GetScreenWidth();
    const float pixel = screenWidth > 0 ? 1.0f / static_cast<float>(screenWidth) : 0.0f;
    const float line = static_cast<float>(style->GetLineHeight()) * pixel;
    const float margin = ConsoleMargin();
    height_ = 5.0f * line + 35.0f * pixel + margin;
    window_->SetSize(1.0f, height_);
    veil_->SetPosition(0.0f, height_);
    textBox_->SetPosition(margin + 0.01f, height_ - 5.0f * pixel - line);
    textBox_->SetSize(0.98f - 2.0f * margin, line);
    // The newest result just above the command line, older ones above it.
    for (std::int32_t j = 1; j <= kResultCount; ++j)
        results_[j - 1]->SetPosition(margin + 0.01f,
                                     height_ - 10.0f * pixel - line - static_cast<float>(j) * (5.0f * pixel + line));
}

void ConsoleOverlay::OnEvent(void* eventData)
{
    const KeyEvent& event = *static_cast<const KeyEvent*>(eventData);
    if (event.gadget != textBox_ || event.record.state != KeyRecord::kReleased)
        return;
    Console* console = GetConsole();
    switch (static_cast<std::uint32_t>(event.keyCode))
    {
    case VirtualKeyTable::kReturn:
        RunCommandLine();
        break;
    case kConsoleUpKey:
        textBox_->SetText(console != nullptr ? console->HistoryNext() : nullptr);
        GuiManager::Instance().SetFocus(textBox_);
        break;
    case kConsoleDownKey:
        textBox_->SetText(console != nullptr ? console->HistoryPrevious() : nullptr);
        GuiManager::Instance().SetFocus(textBox_);
        break;
    case kConsolePageUpKey:
        Scroll(kConsolePageLines);
        break;
    case kConsolePageDownKey:
        Scroll(-kConsolePageLines);
        break;
    default: break;
    }
}

void ConsoleOverlay::RunCommandLine()
{
    char output[kConsoleOutputBytes] = {};
    // The line is copied: the console may answer through the text box.
    const std::string line = textBox_->GetText();
    answered_ = false;
    if (Console* console = GetConsole())
        console->Execute(line.c_str(), output, kConsoleOutputLimit, true);
    if (!answered_)
        Print(output);
    answered_ = false;
    textBox_->SetText(nullptr);
    GuiManager::Instance().SetFocus(textBox_);
}

void ConsoleOverlay::Print(const char* text)
{
    const char* shown = text != nullptr ? text : "";
    for (const std::string& line : ResultLines(shown))
    {
        lines_.push_front(line);
        if (lines_.size() > kKeptLines)
            lines_.pop_back();
    }
    scrollBack_ = 0;
    ShowResults();
    if (answerSink_)
        answerSink_(shown);
}

void ConsoleOverlay::Answer(const char* text)
{
    answered_ = true;
    Print(text);
}

void ConsoleOverlay::Scroll(std::int32_t lines)
{
    const auto deepest = static_cast<std::int32_t>(lines_.size() > kResultCount ? lines_.size() - kResultCount : 0);
    scrollBack_ = std::clamp(scrollBack_ + lines, 0, deepest);
    ShowResults();
}

std::vector<std::string> ConsoleOverlay::ResultLines(const char* output) const
{
    // The labels start one margin in; a line may run to the same margin
    // short of the right edge. Text widths are in the GUI's space too, 0..1
    // across the window.
    if (textStyle_ == nullptr)
        return {output};
    const float width = 1.0f - 2.0f * (ConsoleMargin() + 0.01f);
    const Text2D& style = *textStyle_;
    return TextLineBreaker::Break(output, width, [&style](std::string_view piece) {
        WString text;
        text.AssignUtf8(piece.data(), static_cast<std::uint32_t>(piece.size()));
        return style.GetWidthWide(text, -1);
    });
}

void ConsoleOverlay::ShowResults()
{
    for (std::int32_t i = 0; i < kResultCount; ++i)
    {
        const auto line = static_cast<std::size_t>(scrollBack_ + i);
        results_[i]->SetText(line < lines_.size() ? lines_[line].c_str() : "");
    }
}
