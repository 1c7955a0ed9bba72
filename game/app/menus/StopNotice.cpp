#include "game/app/menus/StopNotice.h"

#include "game/interface/TranslationTable.h"

#include "dal/DAL_Types.h"
#include "input/KeyRecord.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "render/DebugTextGrid.h"
#include "render/Renderer.h"
#include "render/TextRenderer.h"
#include "ui/Font.h"
#include "ui/FontManager.h"
#include "ui/Gadget.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The style's charset whose glyphs are made on demand, so that every
// language's letters show.
constexpr std::int32_t kStopNoticeCharset = 2;
constexpr std::uint32_t kStopNoticeTitleColour = 0xFF4080FFu;
constexpr std::uint32_t kStopNoticeTextColour = 0xFFFFFFFFu;
// Font heights as parts of the back buffer's height; line spacing as
// parts of its width, the canvas's unit.
constexpr float kStopNoticeTitleHeight = 1.0f / 26.0f;
constexpr float kStopNoticeTextHeight = 1.0f / 44.0f;
constexpr float kStopNoticeLineSpacing = 0.03f;
constexpr float kStopNoticeTitleGap = 0.02f;
// Height over width of the screen the fonts are sized for.
constexpr float kStopNoticeWidestAspect = 9.0f / 16.0f;
// In the built-in font: the title this many rows above the middle, the
// other lines from kStopNoticePlainGap rows below it, every other row.
constexpr std::int32_t kStopNoticePlainRowsAbove = 4;
constexpr std::int32_t kStopNoticePlainGap = 3;
constexpr std::int32_t kStopNoticePlainPitch = 2;
// The built-in font is of one width: a run of its cells measures one.
constexpr const char* kStopNoticePlainRuler = "MMMMMMMMMMMMMMMM";

// A line as the built-in font's single bytes: Latin-1, "?" for the rest.
std::string StopNoticePlainText(const WString& line)
{
    std::string bytes;
    for (std::uint32_t unit = 0; unit < line.Length(); ++unit)
    {
        const char16_t code = line[unit];
        bytes.push_back(code != 0 && code < 0x100 ? static_cast<char>(code) : '?');
    }
    return bytes;
}

WString StopNoticeText(TranslationTable& texts, const StopNotice::Line& line)
{
    return texts.HasKey(line.key) ? texts.Translate(line.key) : WString::FromAscii(String(line.english));
}
} // namespace

StopNotice::StopNotice() = default;
StopNotice::~StopNotice() = default;

void StopNotice::ReadFont()
{
    // Under the key the notice's Text2D finds it by: the same path, with
    // kerning.
    if (!keptFont_)
        keptFont_ = GetFontManager()->GetFont(kFontFile, 0, false, true);
}

void StopNotice::Raise(const String& file, TranslationTable& texts)
{
    if (raised_)
        return;
    raised_ = true;
    lines_ = {StopNoticeText(texts, kTitle), StopNoticeText(texts, kFileLine), WString::FromAscii(file),
              StopNoticeText(texts, kAdvice), StopNoticeText(texts, kQuit)};
    std::fprintf(stderr, "velmora: the game cannot go on without [%s]; it says so on screen and ends\n", file.CStr());
}

bool StopNotice::Answered(const Keyboard* keyboard, const Mouse* mouse)
{
    bool answered = false;
    if (keyboard != nullptr)
    {
        // A key pressed and let go within one frame counts too.
        for (const KeyRecord& record : keyboard->GetKeyEventRecords())
            answered = answered || (record.state == KeyRecord::kHeld && record.repeatFlag == 0);
    }
    // Presses, counted: a button let go as the window loses the mouse is
    // none, and a click within one frame is one.
    if (mouse != nullptr)
    {
        const bool known = mouse == watchedMouse_;
        watchedMouse_ = mouse;
        for (std::uint32_t button = 0; button < Mouse::kButtonCount; ++button)
        {
            const std::uint32_t presses = mouse->GetPressCount(button);
            answered = answered || (known && presses != pressesSeen_[button]);
            pressesSeen_[button] = presses;
        }
    }
    return answered;
}

bool StopNotice::Update(double now, bool answered)
{
    if (!raised_)
        return false;
    if (!shownSince_)
        shownSince_ = now;
    if (drawn_ && !seenSince_)
        seenSince_ = now;
    const bool heard = answered && seenSince_ && now - *seenSince_ >= kInputDelaySeconds;
    return now - *shownSince_ >= kSeconds || heard;
}

bool StopNotice::MakeFonts(std::int32_t fontHeight)
{
    if (fontHeight_ == fontHeight && titleFont_)
        return fontRead_;
    fontHeight_ = fontHeight;
    fontRead_ = true;
    const auto make = [this, fontHeight](float height, std::uint32_t colour) {
        auto font = std::make_unique<Text2D>(kFontFile, 0);
        fontRead_ =
            font->SetStyle(height * static_cast<float>(fontHeight), 0, kStopNoticeCharset, 0, true) && fontRead_;
        font->SetColor(colour);
        return font;
    };
    titleFont_ = make(kStopNoticeTitleHeight, kStopNoticeTitleColour);
    textFont_ = make(kStopNoticeTextHeight, kStopNoticeTextColour);
    return fontRead_;
}

void StopNotice::DrawPlain(Renderer& renderer) const
{
    DebugTextGrid* grid = renderer.debugText;
    if (grid == nullptr)
        return;
    // The grid's cells are drawn narrower than they are counted: centred by
    // the columns that fill the screen as drawn.
    DAL_Rect measured;
    grid->GetTextRenderer().MeasureText(kStopNoticePlainRuler, measured, Renderer::kDebugTextScale);
    const float advance = static_cast<float>(measured.right) / static_cast<float>(std::strlen(kStopNoticePlainRuler));
    const std::int32_t across =
        advance > 0.0f ? static_cast<std::int32_t>(static_cast<float>(renderer.width) / advance) : grid->GetColumns();
    const auto write = [grid, across](std::int32_t row, std::uint32_t colour, const WString& line) {
        const std::string text = StopNoticePlainText(line);
        const std::int32_t length = static_cast<std::int32_t>(text.size());
        grid->Write(std::max(0, (across - length) / 2), row, colour, text.c_str());
    };
    std::int32_t row = grid->GetRows() / 2 - kStopNoticePlainRowsAbove;
    write(row, kStopNoticeTitleColour, lines_[0]);
    row += kStopNoticePlainGap - kStopNoticePlainPitch;
    for (std::size_t line = 1; line < lines_.size(); ++line)
        write(row += kStopNoticePlainPitch, kStopNoticeTextColour, lines_[line]);
}

void StopNotice::Draw(Renderer& renderer, float aspect)
{
    const std::int32_t backBufferHeight = static_cast<std::int32_t>(renderer.height);
    if (!raised_ || backBufferHeight <= 0)
        return;
    // Sized by the height of a 16:9 picture as wide as the back buffer at
    // most, so that the longest line fits a narrower screen too.
    const float height = static_cast<float>(backBufferHeight);
    if (!MakeFonts(static_cast<std::int32_t>(
            aspect > kStopNoticeWidestAspect ? kStopNoticeWidestAspect * height / aspect : height)))
    {
        DrawPlain(renderer);
        drawn_ = true;
        return;
    }
    // The title above the middle, the other lines below it.
    float y = 0.5f * aspect - 2.0f * kStopNoticeLineSpacing;
    const std::uint32_t centred = Gadget::kAlignCentreX | Gadget::kAlignCentreY;
    titleFont_->DrawWideTextAt(0.5f, y, centred, lines_[0]);
    y += kStopNoticeTitleGap;
    for (std::size_t line = 1; line < lines_.size(); ++line)
    {
        y += kStopNoticeLineSpacing;
        textFont_->DrawWideTextAt(0.5f, y, centred, lines_[line]);
    }
    drawn_ = true;
}
