/*
 * Turns message numbers into queued recordings and, for broadcasts and ship reports, a timed line
 * of text. PlayMessage checks the category's timer, picks a take and leaves a file path in the
 * queue; Update, called with the elapsed seconds, runs the timers down and hands over one path a
 * call, and Draw shows the text. The category timers and the text timer count down to silence, so
 * nothing expires unless Update runs.
 */
#include "game/app/PilotRadio.h"

#include "game/app/DialogPlayer.h"
#include "game/app/GameSoundManager.h"
#include "game/interface/TranslationTable.h"

#include "core/RuntimeRandom.h"
#include "ui/Gadget.h"
#include "ui/Text2D.h"

#include <cstdio>

namespace
{
    // Indexed by the message number, so the order matters: the first kFirstBroadcast entries are
    // the pilots' own. The second value is the category, an index into kRadioIntervals. Messages
    // of one category silence each other: after a target engaged, a target destroyed waits too,
    // both being category 10.
    constexpr PilotRadio::Message kRadioMessages[PilotRadio::kMessageCount] = {
        {"MSG_PILOT_TARGET_ENGAGED", 10},
        {"MSG_PILOT_HIT", 0},
        {"MSG_PILOT_TARGET_DESTROYED", 10},
        {"MSG_PILOT_DIE", 1},
        {"MSG_PILOT_HIT_FRIENDLY_FIRE", 0},
        {"MSG_PILOT_DOCK_WELCOME", 3},
        {"MSG_PILOT_DOCK_BYE", 3},
        {"BR_EARTH_IN_DANGER", 2},
        {"BR_ASTEROID_APPROACHING", 2},
        {"BR_EARTH_INVADED", 3},
        {"BR_ASTEROID_IMPACT", 3},
        {"BR_FLEET_1_ENGAGE_ENEMY", 4},
        {"BR_FLEET_1_DESTROYED_ENEMY", 4},
        {"BR_FLEET_1_RETREAT", 4},
        {"BR_FLEET_2_ENGAGE_ENEMY", 4},
        {"BR_FLEET_2_DESTROYED_ENEMY", 4},
        {"BR_FLEET_2_RETREAT", 4},
        {"BR_FLEET_3_ENGAGE_ENEMY", 4},
        {"BR_FLEET_3_DESTROYED_ENEMY", 4},
        {"BR_FLEET_3_RETREAT", 4},
        {"BR_FLEET_4_ENGAGE_ENEMY", 4},
        {"BR_FLEET_4_DESTROYED_ENEMY", 4},
        {"BR_FLEET_4_RETREAT", 4},
        {"BR_MISSION_TARGET_UNDER_ATTACK", 5},
        {"BR_MISSION_TARGET_HULL_DAMAGED", 5},
        {"BR_MISSION_TARGET_CRITICAL_CONDITION", 4},
        {"BR_MISSION_TARGET_DESTROYED", 4},
        {"MSG_SHIP_SHIELDS_LOW", 11},
        {"MSG_SHIP_AMMO_ZERO", 6},
        {"MSG_SHIP_AMMO_50", 6},
        {"MSG_SHIP_POWER_TO_SHIELDS", 7},
        {"MSG_SHIP_POWER_TO_WEAPON", 8},
        {"MSG_SHIP_POWER_TO_ENGINES", 9},
        {"MSG_SHIP_HULL_50", 11},
        {"MSG_SHIP_DOCKING_START", 6},
        {"MSG_SHIP_DOCKING_COMPLETE", 6},
        {"MSG_SHIP_CALCULATING_TRAJECTORY", 6},
        {"MSG_SHIP_JUMP_ABORTED", 6},
        {"MSG_SHIP_JUMP_STARTED", 6},
        {"MSG_SHIP_JUMP_COMPLETED", 6},
        {"MSG_SHIP_SALVAGE_DETECTED", 6},
        {"MSG_SHIP_SALVAGE_COLLECTED", 6},
        {"MSG_SHIP_AMMO_DETECTED", 6},
        {"MSG_SHIP_AMMO_COLLECTED", 6},
    };

    // Seconds of quiet by category. Category 10 rests for 20 seconds; category 6 has 0, so its
    // messages are never held back by their timer.
    constexpr float kRadioIntervals[PilotRadio::kCategoryCount] = {20, 5, 60, 1, 1, 10, 0, 5, 5, 5, 20, 10};
}

PilotRadio& PilotRadio::Instance()
{
    static PilotRadio radio(DialogPlayer::Instance(), GetTranslationTable(), GetRuntimeRandom());
    return radio;
}

PilotRadio::PilotRadio(const DialogPlayer& dialogs, TranslationTable& texts, RuntimeRandom& random)
    : dialogs_(dialogs), texts_(texts), random_(random)
{
}

const PilotRadio::Message& PilotRadio::GetMessage(std::int32_t message)
{
    // The index is not checked here; callers must pass 0 to kMessageCount - 1.
    return kRadioMessages[message];
}

float PilotRadio::GetInterval(std::int32_t category)
{
    return kRadioIntervals[category];
}

void PilotRadio::Init()
{
    // Voices already queued and the takes remembered for each voice stay as they are.
    categoryTimers_.fill(0.0f);
    textTimer_ = 0.0f;
}

void PilotRadio::PlayMessage(std::int32_t message, std::int32_t voice)
{
    // These refusals come before the timer is touched, so a message dropped during a transmission
    // does not silence its category.
    if (dialogs_.IsActive() || message < 0 || message >= kMessageCount)
        return;
    const Message& entry = kRadioMessages[message];
    float& timer = categoryTimers_[static_cast<std::size_t>(entry.category)];
    if (timer > 0.0f)
        return;
    // Even a message refused below keeps its category quiet.
    timer = kRadioIntervals[entry.category];
    // Broadcasts and ship reports have no variants to draw from and use the first line of their
    // dialog.
    std::int32_t take = 1;
    if (message >= kFirstBroadcast)
    {
        char key[96];
        // Message 7 gives "translateBR_EARTH_IN_DANGER_1_1". The text is set before the recording
        // is looked up, so it shows even when no voice is found, and it replaces a text still
        // showing.
        std::snprintf(key, sizeof(key), "translate%s_%d_1", entry.name, 1);
        text_ = texts_.Translate(key);
        textTimer_ = kTextSeconds;
        voice = RadioMessage::kShipVoice;
    }
    else
    {
        if (voice < 1)
            return;
        take = DrawTake(voice, message);
    }
    QueueVoice(message, voice, take);
}

std::int32_t PilotRadio::DrawTake(std::int32_t voice, std::int32_t message)
{
    // Creates an empty record the first time a voice speaks.
    std::map<std::int32_t, std::int32_t>& takes = lastTakes_[voice];
    const auto last = takes.find(message);
    const std::int32_t previous = last != takes.end() ? last->second : 0;
    const auto count = static_cast<std::uint32_t>(voice == kRichVoice ? kRichVoiceTakes : kTakes);
    // Takes count from 1, so a previous take of 0 matches no draw and the first one is accepted.
    // Later draws repeat until they differ: with five takes a draw of 7 gives 7 % 5 + 1 = 3, and
    // is drawn again if 3 was last. The loop needs a count of at least 2 to be able to end.
    std::int32_t take = previous;
    while (take == previous)
        take = static_cast<std::int32_t>(random_.Next() % count) + 1;
    // Remembered before the recording is looked up, so a take that turns out to have no line still
    // counts as the last one.
    takes[message] = take;
    return take;
}

void PilotRadio::QueueVoice(std::int32_t message, std::int32_t voice, std::int32_t take)
{
    char name[96];
    std::snprintf(name, sizeof(name), "translate%s_%d", kRadioMessages[message].name, voice);
    const DialogLines* lines = dialogs_.FindLines(name);
    // A take the dialog has no line for stays silent.
    if (lines == nullptr || take > static_cast<std::int32_t>(lines->size()))
        return;
    // Takes start at 1, the lines at 0. Speaker 4 with voice 12 gives "Sounds/voice/4/12.MP3".
    const DialogLine& line = (*lines)[static_cast<std::size_t>(take - 1)];
    char path[96];
    std::snprintf(path, sizeof(path), "Sounds/voice/%d/%d.MP3", line.speaker, line.voice);
    queue_.emplace_back(path);
}

void PilotRadio::Update(float seconds, bool textOnScreen)
{
    // A timer may end slightly below 0, which is why the tests ask for above 0 and not for
    // equality.
    for (float& timer : categoryTimers_)
    {
        if (timer > 0.0f)
            timer -= seconds;
    }
    if (textTimer_ > 0.0f && textOnScreen)
        textTimer_ -= seconds;
    if (queue_.empty())
        return;
    // The entry is removed even without a sound manager, so the queue cannot pile up and play late
    // once one is set.
    if (sounds_ != nullptr)
        sounds_->PlayVoiceFile(queue_.front());
    queue_.pop_front();
}

void PilotRadio::Draw(Text2D* font, float top) const
{
    if (textTimer_ <= 0.0f || font == nullptr)
        return;
    // The caller's font gets its own colour back afterwards, so later text drawn with it keeps its
    // look.
    const Vector4 colour = font->GetColor();
    font->SetColor(kTextColour);
    font->DrawWideTextAt(0.5f, top, Gadget::kAlignCentreX, text_);
    font->SetColorVector(colour.x, colour.y, colour.z, colour.w);
}

float PilotRadio::GetCategoryTimer(std::int32_t category) const
{
    return category >= 0 && category < kCategoryCount ? categoryTimers_[static_cast<std::size_t>(category)] : 0.0f;
}

std::int32_t PilotRadio::GetLastTake(std::int32_t voice, std::int32_t message) const
{
    // Looked up with find, since indexing would add empty records and cannot be done in a const
    // method.
    const auto takes = lastTakes_.find(voice);
    if (takes == lastTakes_.end())
        return 0;
    const auto take = takes->second.find(message);
    return take != takes->second.end() ? take->second : 0;
}
