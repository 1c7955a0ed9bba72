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
    static constexpr std::uint32_t kTextColour = 0xAAFFCC99u;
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
    // The timers run down; one queued voice starts.
    void Update(float seconds);
    // The last broadcast's text near the top of a screen of that aspect
    // (height / width), while it shows.
    void Draw(Text2D* font, float aspect) const;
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
