#include "DemoDialogList.h"

#include "DemoRecordIds.h"

#include <array>
#include <cstdio>
#include <string>

namespace
{
    struct RadioMessage
    {
        const char* name;
        const char* text;
    };

    // The pilot radio's messages by number; 0 to 6 are spoken only.
    constexpr std::array<RadioMessage, 44> kRadioMessages = {{
        {"MSG_PILOT_TARGET_ENGAGED", "Engaging the target."},
        {"MSG_PILOT_HIT", "I'm hit!"},
        {"MSG_PILOT_TARGET_DESTROYED", "Target destroyed."},
        {"MSG_PILOT_DIE", "I'm going down!"},
        {"MSG_PILOT_HIT_FRIENDLY_FIRE", "Watch your fire!"},
        {"MSG_PILOT_DOCK_WELCOME", "Welcome aboard."},
        {"MSG_PILOT_DOCK_BYE", "Good hunting."},
        {"BR_EARTH_IN_DANGER", "All ships: the home system is in danger."},
        {"BR_ASTEROID_APPROACHING", "Warning: an asteroid is approaching."},
        {"BR_EARTH_INVADED", "The home system has been invaded."},
        {"BR_ASTEROID_IMPACT", "The asteroid has struck."},
        {"BR_FLEET_1_ENGAGE_ENEMY", "First fleet engaging the enemy."},
        {"BR_FLEET_1_DESTROYED_ENEMY", "First fleet: enemy destroyed."},
        {"BR_FLEET_1_RETREAT", "First fleet retreating."},
        {"BR_FLEET_2_ENGAGE_ENEMY", "Second fleet engaging the enemy."},
        {"BR_FLEET_2_DESTROYED_ENEMY", "Second fleet: enemy destroyed."},
        {"BR_FLEET_2_RETREAT", "Second fleet retreating."},
        {"BR_FLEET_3_ENGAGE_ENEMY", "Third fleet engaging the enemy."},
        {"BR_FLEET_3_DESTROYED_ENEMY", "Third fleet: enemy destroyed."},
        {"BR_FLEET_3_RETREAT", "Third fleet retreating."},
        {"BR_FLEET_4_ENGAGE_ENEMY", "Fourth fleet engaging the enemy."},
        {"BR_FLEET_4_DESTROYED_ENEMY", "Fourth fleet: enemy destroyed."},
        {"BR_FLEET_4_RETREAT", "Fourth fleet retreating."},
        {"BR_MISSION_TARGET_UNDER_ATTACK", "The mission target is under attack."},
        {"BR_MISSION_TARGET_HULL_DAMAGED", "The mission target's hull is damaged."},
        {"BR_MISSION_TARGET_CRITICAL_CONDITION", "The mission target is in critical condition."},
        {"BR_MISSION_TARGET_DESTROYED", "The mission target has been destroyed."},
        {"MSG_SHIP_SHIELDS_LOW", "Shields low."},
        {"MSG_SHIP_AMMO_ZERO", "Out of ammunition."},
        {"MSG_SHIP_AMMO_50", "Ammunition at half."},
        {"MSG_SHIP_POWER_TO_SHIELDS", "Power to shields."},
        {"MSG_SHIP_POWER_TO_WEAPON", "Power to weapons."},
        {"MSG_SHIP_POWER_TO_ENGINES", "Power to engines."},
        {"MSG_SHIP_HULL_50", "Hull at half."},
        {"MSG_SHIP_DOCKING_START", "Docking sequence started."},
        {"MSG_SHIP_DOCKING_COMPLETE", "Docking complete."},
        {"MSG_SHIP_CALCULATING_TRAJECTORY", "Calculating the jump trajectory."},
        {"MSG_SHIP_JUMP_ABORTED", "Jump aborted."},
        {"MSG_SHIP_JUMP_STARTED", "Jump started."},
        {"MSG_SHIP_JUMP_COMPLETED", "Jump completed."},
        {"MSG_SHIP_SALVAGE_DETECTED", "Salvage detected."},
        {"MSG_SHIP_SALVAGE_COLLECTED", "Salvage collected."},
        {"MSG_SHIP_AMMO_DETECTED", "Ammunition detected."},
        {"MSG_SHIP_AMMO_COLLECTED", "Ammunition collected."},
    }};
    constexpr std::size_t kFirstBroadcast = 7;

    // Pilot voices: the wingmen's (the ships' "pilotVoiceID") with five
    // takes and the player's own with ten.
    struct PilotVoice
    {
        std::int32_t voice;
        std::int32_t takes;
    };
    constexpr PilotVoice kPilotVoices[] = {{2, 5}, {10, 10}};
    // Broadcasts are spoken by voice 1 in one take.
    constexpr std::int32_t kBroadcastVoice = 1;

    // "<prefix><name>_<number>".
    std::string Numbered(const char* prefix, const char* name, std::int64_t number)
    {
        return std::string(prefix) + name + "_" + std::to_string(number);
    }

    // Voice files are numbered message x 100 + take in the voice's folder.
    DemoDialogLine RadioLine(std::size_t message, std::int32_t voice, std::int32_t take)
    {
        const RadioMessage& radio = kRadioMessages[message];
        DemoDialogLine line;
        line.speaker = voice;
        line.key = Numbered("translate", radio.name, voice) + "_" + std::to_string(take);
        line.voiceName = Numbered("", radio.name, static_cast<std::int64_t>(message) * 100 + take);
        line.text = radio.text;
        return line;
    }

    std::vector<DemoDialog> RadioDialogs()
    {
        std::vector<DemoDialog> dialogs;
        for (std::size_t message = 0; message < kRadioMessages.size(); ++message)
        {
            const char* name = kRadioMessages[message].name;
            if (message >= kFirstBroadcast)
            {
                dialogs.push_back({Numbered("translate", name, kBroadcastVoice),
                                   {RadioLine(message, kBroadcastVoice, 1)}});
                continue;
            }
            for (const PilotVoice& pilot : kPilotVoices)
            {
                DemoDialog dialog{Numbered("translate", name, pilot.voice), {}};
                for (std::int32_t take = 1; take <= pilot.takes; ++take)
                    dialog.lines.push_back(RadioLine(message, pilot.voice, take));
                dialogs.push_back(std::move(dialog));
            }
        }
        return dialogs;
    }

    DemoDialogLine StoryLine(std::int32_t dialog, std::int32_t number, std::int32_t speaker, const char* text,
                             double start, double end)
    {
        char key[64];
        std::snprintf(key, sizeof key, "translateD_%d_%d", dialog, number);
        char voice[32];
        std::snprintf(voice, sizeof voice, "D_%d_%d", dialog, number);
        return {speaker, key, voice, text, start, end};
    }
}

std::vector<DemoDialog> DemoDialogList::All()
{
    using DemoRecordIds::kCommanderPortraitQuad;
    using DemoRecordIds::kWingmanPortraitQuad;
    std::vector<DemoDialog> dialogs;
    dialogs.push_back({"D_1",
                       {StoryLine(1, 1, kCommanderPortraitQuad,
                                  "Pilot, raiders have jumped in near the Bastion. Launch and intercept.", 0.0, 4000.0),
                        StoryLine(1, 2, kWingmanPortraitQuad, "Right behind you, lead. Three fighters on the scope.",
                                  4000.0, 7500.0),
                        StoryLine(1, 3, kCommanderPortraitQuad, "Destroy them before they reach the carrier.", 7500.0,
                                  10500.0)},
                       true});
    dialogs.push_back({"D_2",
                       {StoryLine(2, 1, kCommanderPortraitQuad, "Good work, pilot. The sector is clear.", 0.0, 3500.0),
                        StoryLine(2, 2, kWingmanPortraitQuad, "Heading home. Drinks are on me.", 3500.0, 6000.0)},
                       true});
    for (DemoDialog& radio : RadioDialogs())
        dialogs.push_back(std::move(radio));
    return dialogs;
}
