/*
 * Stands in for the services a player calls: questions are answered from public fields that a test
 * sets, and requests are kept in fields and lists that it reads back. One object is both the host
 * and the message sink, so what the player adds through GetHudMessages lands in the same struct.
 * Sounds, rumbles and achievements pile up in call order, while the engine fields hold just the
 * last call.
 */
#pragma once

#include "game/world/HudMessageSink.h"
#include "game/world/PlayerHost.h"

#include <cstdint>
#include <utility>
#include <vector>

// The game around a player in a test: a pad that may be plugged in, the
// options, and lists of what the player asked for.
struct RecordingPlayerHost : PlayerHost, HudMessageSink
{
    struct Message
    {
        std::int32_t number = 0;
        std::int32_t maximum = 0;
        std::uint32_t colour = 0;
        float duration = 0.0f;
        bool flash = false;
    };

    bool IsPadConnected() const override { return padConnected; }
    void RumblePad(float left, float right) override { rumbles.emplace_back(left, right); }
    bool IsPitchInverted() const override { return invertPitch; }
    void ResetSteeringInput() override { ++steeringResets; }
    bool IsAutoUpOn() const override { return autoUp; }
    void PlaySound(std::int32_t soundId) override { sounds.push_back(soundId); }
    void SelectEnginePackage(std::int32_t packageId) override { enginePackage = packageId; }
    void SetEngineSound(float throttleFraction, float pan) override
    {
        engineThrottle = throttleFraction;
        enginePan = pan;
    }
    void EarnAchievement(std::int32_t achievement) override { achievements.push_back(achievement); }
    HudMessageSink& GetHudMessages() override { return *this; }

    // The two unnamed integers are dropped. Adding a number twice stores two messages, and maximum
    // is recorded but not applied.
    void Add(std::int32_t number, std::int32_t, std::int32_t, std::int32_t maximum, std::uint32_t colour,
             float duration, bool flash) override
    {
        messages.push_back({number, maximum, colour, duration, flash});
    }
    bool Contains(std::int32_t number) const override
    {
        for (const Message& message : messages)
        {
            if (message.number == number)
                return true;
        }
        return false;
    }
    // Takes out all messages of the number, duplicates included, so Contains is false for it
    // afterwards.
    void RemoveAll(std::int32_t number) override
    {
        std::erase_if(messages, [number](const Message& message) { return message.number == number; });
    }
    void Clear() override { messages.clear(); }

    bool padConnected = false;
    bool invertPitch = false;
    bool autoUp = false;
    std::int32_t steeringResets = 0;
    std::vector<std::pair<float, float>> rumbles;
    std::vector<std::int32_t> sounds;
    // The -1 here and in engineThrottle tells "not called yet" from a call with 0; enginePan
    // starts at 0 and can't tell the two apart.
    std::int32_t enginePackage = -1;
    float engineThrottle = -1.0f;
    float enginePan = 0.0f;
    std::vector<std::int32_t> achievements;
    std::vector<Message> messages;
};
