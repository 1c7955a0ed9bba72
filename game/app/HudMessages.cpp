/*
 * Keeps the HUD's messages in the order they were added and draws them from the newest back. Add
 * appends, Update counts the timed ones down and drops them, and Draw composes each text anew on
 * every call, which keeps timer and storage values live. Nothing is drawn until SetFont has
 * supplied a font. Write and Read carry the list through a saved state, but not a running flash.
 */
#include "game/app/HudMessages.h"

#include "game/app/KeyBindingScreen.h"
#include "game/interface/InputControls.h"
#include "game/interface/TranslationTable.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/FigureText.h"
#include "game/world/HudQuads.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/FormatArgumentString.h"
#include "core/PtrVector.h"
#include "core/Vector4.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
    // The background reaches this far left of the text and this much wider.
    constexpr float kHudMessageMargin = 0.005f;
    constexpr float kHudMessageLineSpacing = 1.25f;

    // A timer's whole seconds; a value beyond the int range holds at its end
    // rather than wrap.
    std::int32_t HudMessageWholeSeconds(float seconds)
    {
        // NaN fails both comparisons below and would reach the cast, where the conversion is
        // undefined.
        if (std::isnan(seconds))
            return 0;
        // This is 2 to the 31st, which a float holds exactly; the largest int, one less, would be
        // rounded to it. Hence the test with >=.
        constexpr float kLimit = 2147483648.0f;
        if (seconds >= kLimit)
            return std::numeric_limits<std::int32_t>::max();
        if (seconds <= -kLimit)
            return std::numeric_limits<std::int32_t>::min();
        // Cuts toward zero: 12.9 gives 12 and -0.5 gives 0.
        return static_cast<std::int32_t>(seconds);
    }

    // The value is turned into text first and then takes the place of {0} in the format; the
    // result goes on the end of text.
    void AppendHudMessageValue(WString& text, const char16_t* format, std::int32_t value)
    {
        PtrVector<FormatArgument> arguments;
        arguments.PushBack(new FormatArgumentString(FigureText::Whole(value)));
        WString formatted;
        WString::Format(formatted, WString(format), arguments);
        text.Append(formatted.CStr(), formatted.Length());
    }
}

HudMessages& HudMessages::Instance()
{
    static HudMessages messages;
    return messages;
}

// The line height is measured only here, so a font whose size changes must be set again. A null
// font keeps the old height, which does no harm because Draw then returns early.
void HudMessages::SetFont(Text2D* font)
{
    font_ = font;
    if (font_)
        lineHeight_ = kHudMessageLineSpacing * font_->GetHeight("Wy", -1);
}

void HudMessages::Add(std::int32_t number, std::int32_t timerId, std::int32_t storageId, std::int32_t maximum,
                      std::uint32_t colour, float duration, bool flash)
{
    if (disabled_)
        return;
    // The braces fill HudMessage by field order, which differs from the parameter order. Numbers
    // are not checked for duplicates: adding one twice shows two lines, and RemoveAll takes out
    // both.
    messages_.push_back({number, colour != 0 ? colour : kDefaultColour, timerId, storageId, maximum, duration});
    if (!flash)
        return;
    flashTime_ = kFlashSeconds;
    if (sounds_)
        sounds_->PlaySound(kFlashSound);
}

bool HudMessages::Contains(std::int32_t number) const
{
    return std::any_of(messages_.begin(), messages_.end(),
                       [number](const HudMessage& message) { return message.number == number; });
}

void HudMessages::RemoveAll(std::int32_t number)
{
    std::erase_if(messages_, [number](const HudMessage& message) { return message.number == number; });
}

void HudMessages::Update(float seconds)
{
    if (flashTime_ > 0.0f)
        flashTime_ -= seconds;
    // The first test must come before the subtraction: it keeps untimed messages, while one that
    // runs out is dropped in the same call and so never turns into an untimed one. With 0.5
    // seconds left and steps of 0.2, a message goes in the third call.
    std::erase_if(messages_, [seconds](HudMessage& message) {
        if (message.timeLeft <= 0.0f)
            return false;
        message.timeLeft -= seconds;
        return message.timeLeft <= 0.0f;
    });
}

bool HudMessages::IsPadConnected() const
{
    return input_ && input_->HasPad();
}

WString HudMessages::ComposeText(const HudMessage& message) const
{
    const bool pad = IsPadConnected();
    char key[48];
    std::snprintf(key, sizeof(key), "translateMessageXB%02d", message.number);
    // The pad's own text is used only where the table has one; otherwise the common key replaces
    // it. Number 7 gives "translateMessageXB07" or "translateMessage07".
    if (!pad || !GetTranslationTable().HasKey(key))
        std::snprintf(key, sizeof(key), "translateMessage%02d", message.number);
    WString text = Translate(key);
    if (!pad)
        KeyBindingScreen::Instance().ExpandKeyPlaceholders(text);

    if (message.timerId > 0)
    {
        const float seconds = LogicTimers::Instance().GetValue(message.timerId);
        AppendHudMessageValue(text, u" {0}s", HudMessageWholeSeconds(seconds));
    }
    if (message.storageId > 0)
    {
        LogicStorages& storages = LogicStorages::Instance();
        AppendHudMessageValue(text, u" {0}", storages.At(storages.FindOrAdd(message.storageId)).intValue);
    }
    if (message.maximum != 0)
    {
        // The slash appears only behind a live value: a timer at 12.7 with maximum 30 ends the
        // text in " 12s / 30". A maximum alone joins the text without a space.
        const bool afterValue = message.timerId > 0 || message.storageId > 0;
        AppendHudMessageValue(text, afterValue ? u" / {0}" : u"{0}", message.maximum);
    }
    return text;
}

void HudMessages::Draw(float aspect)
{
    if (!font_ || messages_.empty())
        return;
    HudQuads& quads = HudQuads::Instance();
    // The font is the interface's: its own colour comes back afterwards.
    const Vector4 fontColour = font_->GetColor();
    float y = aspect * kNewestLine;
    for (auto message = messages_.rbegin(); message != messages_.rend(); ++message)
    {
        const WString text = ComposeText(*message);
        // The flash belongs to the list's newest line, not to a certain message, so one added
        // while it runs takes over the flash colour.
        const bool flashed = flashTime_ > 0.0f && message == messages_.rbegin();
        font_->SetColor(flashed ? kFlashColour : message->colour);
        quads.SetQuadDepth(kBackgroundQuad, kBackgroundDepth);
        // All lines share one background quad, so its size must be set anew before each draw; it
        // is drawn ahead of the text it backs.
        quads.SetQuadSize(kBackgroundQuad, font_->GetWidthWide(text, -1) + 2.0f * kHudMessageMargin, lineHeight_);
        quads.DrawQuad(kBackgroundQuad, {kLeft - kHudMessageMargin, y - lineHeight_ * 0.5f, 0.0f, 0.0f}, false);
        font_->DrawWideTextAt(kLeft, y, kAlignment, text);
        y -= lineHeight_;
    }
    // Leaving the loop by a return would skip this and leave the interface's font in a message
    // colour.
    font_->SetColorVector(fontColour.x, fontColour.y, fontColour.z, fontColour.w);
}

void HudMessages::Write(DataWriter& writer) const
{
    // Written even for an empty list, because reading this element is what clears the messages of
    // the state before.
    writer.BeginElement("MESSAGES");
    writer.PushDepth();
    for (const HudMessage& message : messages_)
    {
        writer.BeginElement("MESSAGE");
        writer.PushDepth();
        writer.WriteI32("sg_id", message.number);
        writer.WriteU32("sg_color", message.colour);
        writer.WriteI32("sg_timerId", message.timerId);
        writer.WriteI32("sg_storageId", message.storageId);
        writer.WriteI32("sg_maxValue", message.maximum);
        writer.WriteFloat("sg_timer", message.timeLeft);
        writer.EndElement();
    }
    writer.EndElement();
}

// Appends directly rather than through Add, so a restored message neither flashes nor sounds,
// keeps its saved colour and remaining time, and is taken even while adding is disabled.
void HudMessages::Read(ElementAttributes& attributes)
{
    HudMessage message;
    message.number = attributes.GetInt("sg_id");
    message.colour = attributes.GetUInt("sg_color");
    message.timerId = attributes.GetInt("sg_timerId");
    message.storageId = attributes.GetInt("sg_storageId");
    message.maximum = attributes.GetInt("sg_maxValue");
    message.timeLeft = attributes.GetFloat("sg_timer");
    messages_.push_back(message);
}
