#pragma once

#include "game/app/HudMessage.h"
#include "game/world/HudMessageSink.h"

#include "core/WString.h"
#include "ui/Gadget.h"

#include <cstdint>
#include <vector>

class DataWriter;
class ElementAttributes;
class InputControls;
class Text2D;
class WorldSoundPlayer;

// The short texts in the lower left of the flight screen: points, the end
// of a save, quest hints, notices and the mission logic's messages. Each is
// a numbered translated text with an optional mission timer, storage and
// maximum after it, shown in its colour for a while or until removed; the
// newest is at the bottom. The list is part of the saved game (the MESSAGES
// element). Main thread only.
class HudMessages : public HudMessageSink
{
public:
    static constexpr std::uint32_t kDefaultColour = 0xFFFFCC99u;
    static constexpr std::uint32_t kFlashColour = 0xFFFFFFFFu;
    static constexpr float kFlashSeconds = 0.25f;
    static constexpr std::int32_t kFlashSound = 112;
    // The plain quad behind each line.
    static constexpr std::int32_t kBackgroundQuad = 65;
    static constexpr std::int32_t kBackgroundDepth = 5;
    static constexpr float kLeft = 0.05f;
    static constexpr float kInitialLineHeight = 0.04f;
    // The newest line's centre, as a fraction of the screen's height.
    static constexpr float kNewestLine = 0.93f;
    // Centred on y.
    static constexpr std::uint32_t kAlignment = Gadget::kAlignCentreY;

    // Made on first use.
    static HudMessages& Instance();

    // Where the flash's sound goes; null plays none.
    void SetSoundPlayer(WorldSoundPlayer* sounds) { sounds_ = sounds; }
    // Whose pad, when connected, picks the pad texts; null is no pad.
    void SetInputControls(const InputControls* input) { input_ = input; }
    // The lines are 1.25 times the height of "Wy" in it; null draws nothing.
    void SetFont(Text2D* font);
    // While set Add ignores every message (the menus' background scene).
    void SetDisabled(bool disabled) { disabled_ = disabled; }
    bool IsDisabled() const { return disabled_; }

    // Colour 0 is the default colour; a duration of 0 or less keeps the
    // message until it is removed. The flash shows the newest message white
    // for a moment, with a sound.
    void Add(std::int32_t number, std::int32_t timerId, std::int32_t storageId, std::int32_t maximum,
             std::uint32_t colour, float duration, bool flash) override;
    bool Contains(std::int32_t number) const override;
    // Every message with the number; the others keep their order.
    void RemoveAll(std::int32_t number) override;
    void Clear() override { messages_.clear(); }
    // Ages the flash and the timed messages, dropping the expired ones.
    void Update(float seconds);
    // Newest first, upwards from the bottom of a screen of that aspect
    // (height / width).
    void Draw(float aspect);
    // The text a message shows now: its translation and values.
    WString ComposeText(const HudMessage& message) const;

    // A "MESSAGES" element holding one "MESSAGE" per message, oldest first.
    void Write(DataWriter& writer) const;
    // One "MESSAGE" element, appended as it stands (no flash, no sound,
    // even while disabled).
    void Read(ElementAttributes& attributes);

    const std::vector<HudMessage>& GetMessages() const { return messages_; }
    float GetFlashTime() const { return flashTime_; }
    float GetLineHeight() const { return lineHeight_; }

private:
    bool IsPadConnected() const;

    std::vector<HudMessage> messages_;
    float lineHeight_ = kInitialLineHeight;
    float flashTime_ = 0.0f;
    Text2D* font_ = nullptr;
    bool disabled_ = false;
    WorldSoundPlayer* sounds_ = nullptr;
    const InputControls* input_ = nullptr;
};
