#pragma once

#include "game/world/RadioSink.h"

#include "core/String.h"
#include "core/WString.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>

class DialogPlayer;
class GameSoundManager;
class RuntimeRandom;
class Text2D;
class TranslationTable;

// The radio messages of pilots, broadcasts and the ship's computer: each
// message becomes a recorded voice from "Sounds/voice/" and, for broadcasts
// and ship reports, a line of text at the top of the screen. A category of
// messages keeps quiet for its interval after each request, the pilots vary
// their recordings among several takes, and nothing is said over a running
// transmission. The recordings are the lines of the dialogs named
// "translate<message>_<voice>", one line a take. Main thread only.
class PilotRadio final : public RadioSink
{
public:
    static constexpr std::int32_t kMessageCount = 44;
    static constexpr std::int32_t kCategoryCount = 12;
    // Messages below this are the pilots' own, voice only.
    static constexpr std::int32_t kFirstBroadcast = 7;
    // The voice that has ten takes; the others have five.
    static constexpr std::int32_t kRichVoice = 10;
    static constexpr std::int32_t kRichVoiceTakes = 10;
    static constexpr std::int32_t kTakes = 5;
    static constexpr float kTextSeconds = 3.0f;
    // Alpha 170, red 255, green 204, blue 153, packed as the 2D layer packs
    // colours (red in the low byte): the warm tone of the ship's voice, apart
    // from the HUD's blue-grey readouts.
    static constexpr std::uint32_t kTextColour = 0xAA99CCFFu;
    // The text's top, as a share of the screen's height, unless the target's
    // readout reaches lower.
    static constexpr float kTextTopShare = 0.2f;
    static constexpr std::int32_t kTextFont = 1;

    struct Message
    {
        const char* name;
        std::int32_t category;
    };

    // On the program's dialog player, translation table and generator.
    static PilotRadio& Instance();

    PilotRadio(const DialogPlayer& dialogs, TranslationTable& texts, RuntimeRandom& random);

    static const Message& GetMessage(std::int32_t message);
    static float GetInterval(std::int32_t category);

    // All timers to 0.
    void Init();
    // Voices play at the sound manager's lector volume; silent without one.
    void SetSoundManager(GameSoundManager* sounds) { sounds_ = sounds; }
    void PlayMessage(std::int32_t message, std::int32_t voice) override;
    // The timers run down, the text's only while the text is on screen: a
    // report made while the strategic map or a transmission hides it shows
    // its full time once the flight shows it again. One queued voice starts.
    void Update(float seconds, bool textOnScreen);
    // The last broadcast's text centred across the screen, its top at y (2D
    // units), while it shows.
    void Draw(Text2D* font, float top) const;
    void ClearTakes() { lastTakes_.clear(); }

    float GetCategoryTimer(std::int32_t category) const;
    float GetTextTimer() const { return textTimer_; }
    const WString& GetText() const { return text_; }
    const std::deque<String>& GetQueue() const { return queue_; }
    // 0 before the voice spoke the message.
    std::int32_t GetLastTake(std::int32_t voice, std::int32_t message) const;

private:
    std::int32_t DrawTake(std::int32_t voice, std::int32_t message);
    void QueueVoice(std::int32_t message, std::int32_t voice, std::int32_t take);

    const DialogPlayer& dialogs_;
    TranslationTable& texts_;
    RuntimeRandom& random_;
    GameSoundManager* sounds_ = nullptr;
    float textTimer_ = 0.0f;
    std::array<float, kCategoryCount> categoryTimers_{};
    std::deque<String> queue_;
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> lastTakes_;
    WString text_;
};
