#include "game/app/menus/StopNotice.h"

#include "game/interface/TranslationTable.h"

#include "input/KeyRecord.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "render/Renderer.h"
#include "ui/Font.h"
#include "ui/FontManager.h"
#include "ui/Gadget.h"
#include "ui/Text2D.h"

#include <cstdio>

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
    lines_ = {kTitle.In(texts), kFileLine.In(texts), WString::FromAscii(file), kAdvice.In(texts), kQuit.In(texts)};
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

void StopNotice::MakeFonts(std::int32_t fontHeight)
{
    if (fontHeight_ == fontHeight && titleFont_)
        return;
    fontHeight_ = fontHeight;
    const auto make = [fontHeight](float height, std::uint32_t colour) {
        auto font = std::make_unique<Text2D>(kFontFile, 0);
        font->SetStyle(height * static_cast<float>(fontHeight), 0, kStopNoticeCharset, 0, true);
        font->SetColor(colour);
        return font;
    };
    titleFont_ = make(kStopNoticeTitleHeight, kStopNoticeTitleColour);
    textFont_ = make(kStopNoticeTextHeight, kStopNoticeTextColour);
}

void StopNotice::Draw(Renderer& renderer, float aspect)
{
    const std::int32_t backBufferHeight = static_cast<std::int32_t>(renderer.height);
    if (!raised_ || backBufferHeight <= 0)
        return;
    // Sized by the height of a 16:9 picture as wide as the back buffer at
    // most, so that the longest line fits a narrower screen too.
    const float height = static_cast<float>(backBufferHeight);
    MakeFonts(static_cast<std::int32_t>(aspect > kStopNoticeWidestAspect ? kStopNoticeWidestAspect * height / aspect
                                                                         : height));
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
