/*
 * Builds the demo's dialogs: two story conversations with timed lines, then the radio messages
 * generated from a table. RadioDialogs walks kRadioMessages and lets RadioLine derive each line's
 * key, voice file name and texts from the message number, voice and take. StoryLine does the same
 * from a dialog and line number. Since the numbers go into the names, the order of the table is
 * part of the data.
 */
#include "DemoDialogList.h"

#include "DemoRecordIds.h"

#include <array>
#include <cstdio>
#include <string>

namespace
{
    // One row of the table below. Its name becomes part of the dialog name, the translation key
    // and the voice file name, so renaming it changes all three.
    struct RadioMessage
    {
        const char* name;
        const char* text;
        // UTF-8.
        const char* german;
    };

    // The pilot radio's messages by number; 0 to 6 are spoken only.
    constexpr std::array<RadioMessage, 44> kRadioMessages = {{
        {"MSG_PILOT_TARGET_ENGAGED", "Engaging the target.", "Greife das Ziel an."},
        {"MSG_PILOT_HIT", "I'm hit!", "Ich bin getroffen!"},
        {"MSG_PILOT_TARGET_DESTROYED", "Target destroyed.", "Ziel zerstört."},
        {"MSG_PILOT_DIE", "I'm going down!", "Ich stürze ab!"},
        {"MSG_PILOT_HIT_FRIENDLY_FIRE", "Watch your fire!", "Pass auf, wohin du schießt!"},
        {"MSG_PILOT_DOCK_WELCOME", "Welcome aboard.", "Willkommen an Bord."},
        {"MSG_PILOT_DOCK_BYE", "Good hunting.", "Gute Jagd."},
        {"BR_EARTH_IN_DANGER", "All ships: the home system is in danger.",
         "An alle Schiffe: Das Heimatsystem ist in Gefahr."},
        {"BR_ASTEROID_APPROACHING", "Warning: an asteroid is approaching.", "Warnung: Ein Asteroid nähert sich."},
        {"BR_EARTH_INVADED", "The home system has been invaded.", "Das Heimatsystem wurde überfallen."},
        {"BR_ASTEROID_IMPACT", "The asteroid has struck.", "Der Asteroid ist eingeschlagen."},
        {"BR_FLEET_1_ENGAGE_ENEMY", "First fleet engaging the enemy.", "Erste Flotte greift den Feind an."},
        {"BR_FLEET_1_DESTROYED_ENEMY", "First fleet: enemy destroyed.", "Erste Flotte: Feind vernichtet."},
        {"BR_FLEET_1_RETREAT", "First fleet retreating.", "Erste Flotte zieht sich zurück."},
        {"BR_FLEET_2_ENGAGE_ENEMY", "Second fleet engaging the enemy.", "Zweite Flotte greift den Feind an."},
        {"BR_FLEET_2_DESTROYED_ENEMY", "Second fleet: enemy destroyed.", "Zweite Flotte: Feind vernichtet."},
        {"BR_FLEET_2_RETREAT", "Second fleet retreating.", "Zweite Flotte zieht sich zurück."},
        {"BR_FLEET_3_ENGAGE_ENEMY", "Third fleet engaging the enemy.", "Dritte Flotte greift den Feind an."},
        {"BR_FLEET_3_DESTROYED_ENEMY", "Third fleet: enemy destroyed.", "Dritte Flotte: Feind vernichtet."},
        {"BR_FLEET_3_RETREAT", "Third fleet retreating.", "Dritte Flotte zieht sich zurück."},
        {"BR_FLEET_4_ENGAGE_ENEMY", "Fourth fleet engaging the enemy.", "Vierte Flotte greift den Feind an."},
        {"BR_FLEET_4_DESTROYED_ENEMY", "Fourth fleet: enemy destroyed.", "Vierte Flotte: Feind vernichtet."},
        {"BR_FLEET_4_RETREAT", "Fourth fleet retreating.", "Vierte Flotte zieht sich zurück."},
        {"BR_MISSION_TARGET_UNDER_ATTACK", "The mission target is under attack.", "Das Einsatzziel wird angegriffen."},
        {"BR_MISSION_TARGET_HULL_DAMAGED", "The mission target's hull is damaged.",
         "Der Rumpf des Einsatzziels ist beschädigt."},
        {"BR_MISSION_TARGET_CRITICAL_CONDITION", "The mission target is in critical condition.",
         "Das Einsatzziel ist in kritischem Zustand."},
        {"BR_MISSION_TARGET_DESTROYED", "The mission target has been destroyed.", "Das Einsatzziel wurde zerstört."},
        {"MSG_SHIP_SHIELDS_LOW", "Shields low.", "Schilde schwach."},
        {"MSG_SHIP_AMMO_ZERO", "Out of ammunition.", "Keine Munition mehr."},
        {"MSG_SHIP_AMMO_50", "Ammunition at half.", "Munition zur Hälfte verbraucht."},
        {"MSG_SHIP_POWER_TO_SHIELDS", "Power to shields.", "Energie auf die Schilde."},
        {"MSG_SHIP_POWER_TO_WEAPON", "Power to weapons.", "Energie auf die Waffen."},
        {"MSG_SHIP_POWER_TO_ENGINES", "Power to engines.", "Energie auf die Triebwerke."},
        {"MSG_SHIP_HULL_50", "Hull at half.", "Rumpf zur Hälfte beschädigt."},
        {"MSG_SHIP_DOCKING_START", "Docking sequence started.", "Andockvorgang eingeleitet."},
        {"MSG_SHIP_DOCKING_COMPLETE", "Docking complete.", "Angedockt."},
        {"MSG_SHIP_CALCULATING_TRAJECTORY", "Calculating the jump trajectory.", "Sprungbahn wird berechnet."},
        {"MSG_SHIP_JUMP_ABORTED", "Jump aborted.", "Sprung abgebrochen."},
        {"MSG_SHIP_JUMP_STARTED", "Jump started.", "Sprung eingeleitet."},
        {"MSG_SHIP_JUMP_COMPLETED", "Jump completed.", "Sprung abgeschlossen."},
        {"MSG_SHIP_SALVAGE_DETECTED", "Salvage detected.", "Bergegut entdeckt."},
        {"MSG_SHIP_SALVAGE_COLLECTED", "Salvage collected.", "Bergegut aufgenommen."},
        {"MSG_SHIP_AMMO_DETECTED", "Ammunition detected.", "Munition entdeckt."},
        {"MSG_SHIP_AMMO_COLLECTED", "Ammunition collected.", "Munition aufgenommen."},
    }};
    // Index of BR_EARTH_IN_DANGER. Rows before it are spoken by each pilot voice, rows from it on
    // by the broadcast voice, so a pilot message added in front must raise this number.
    constexpr std::size_t kFirstBroadcast = 7;

    // Pilot voices: the wingmen's (the ships' "pilotVoiceID") with five
    // takes and the player's own with ten.
    struct PilotVoice
    {
        std::int32_t voice;
        // Takes count from 1 to this number, and each becomes a line of its own.
        std::int32_t takes;
    };
    // Voice 2 has 5 takes and voice 10 has 10, so each pilot message has 15 lines in two dialogs.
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
        // The message must be a valid index of the table; it is not checked here.
        const RadioMessage& radio = kRadioMessages[message];
        DemoDialogLine line;
        line.speaker = voice;
        // Message 1, voice 10, take 3 gives "translateMSG_PILOT_HIT_10_3". Voice and take are both
        // in the key, so takes with the same text still have separate keys.
        line.key = Numbered("translate", radio.name, voice) + "_" + std::to_string(take);
        // The same line gives "MSG_PILOT_HIT_103", from 1 * 100 + 3. The voice is absent from the
        // name, so voices 2 and 10 share file names and are told apart by their folders. Takes
        // must stay below 100 to keep the numbers of neighbouring messages apart.
        line.voiceName = Numbered("", radio.name, static_cast<std::int64_t>(message) * 100 + take);
        line.text = radio.text;
        line.germanText = radio.german;
        return line;
    }

    // Gives one dialog per message and voice: 7 pilot messages in two voices make 14, and 37
    // broadcasts make one each, 51 together. The dialog name is the line key without its take, for
    // example "translateMSG_PILOT_HIT_10".
    std::vector<DemoDialog> RadioDialogs()
    {
        std::vector<DemoDialog> dialogs;
        for (std::size_t message = 0; message < kRadioMessages.size(); ++message)
        {
            const char* name = kRadioMessages[message].name;
            if (message >= kFirstBroadcast)
            {
                // A broadcast has a single line, take 1, so BR_EARTH_IN_DANGER at index 7 uses the
                // voice file number 701.
                dialogs.push_back({Numbered("translate", name, kBroadcastVoice),
                                   {RadioLine(message, kBroadcastVoice, 1)}});
                continue;
            }
            for (const PilotVoice& pilot : kPilotVoices)
            {
                // The takes are alternative recordings of one message, gathered as the lines of
                // one dialog.
                DemoDialog dialog{Numbered("translate", name, pilot.voice), {}};
                for (std::int32_t take = 1; take <= pilot.takes; ++take)
                    dialog.lines.push_back(RadioLine(message, pilot.voice, take));
                dialogs.push_back(std::move(dialog));
            }
        }
        return dialogs;
    }

    DemoDialogLine StoryLine(std::int32_t dialog, std::int32_t number, std::int32_t speaker, const char* text,
                             const char* german, double start, double end)
    {
        char key[64];
        std::snprintf(key, sizeof key, "translateD_%d_%d", dialog, number);
        // Large enough for any two ints: "D_", 11 characters, an underscore, 11 more and the
        // terminator make 26.
        char voice[32];
        std::snprintf(voice, sizeof voice, "D_%d_%d", dialog, number);
        // Filled by position, so this list has to follow the member order of DemoDialogLine.
        return {speaker, key, voice, text, german, start, end};
    }
}

std::vector<DemoDialog> DemoDialogList::All()
{
    using DemoRecordIds::kCommanderPortraitQuad;
    using DemoRecordIds::kWingmanPortraitQuad;
    std::vector<DemoDialog> dialogs;
    // The name "D_1" and the first argument of its StoryLine calls must carry the same number.
    // Times count from the start of the dialog, and each line begins where the one before ends: 0,
    // 4000, 7500, with the end at 10500.
    dialogs.push_back(
        {"D_1",
         {StoryLine(
              1, 1, kCommanderPortraitQuad, "Pilot, raiders have jumped in near the Bastion. Launch and intercept.",
              "Pilot, Angreifer sind nahe der Bastion aus dem Sprung gekommen. Starte und fang sie ab.", 0.0, 4000.0),
          StoryLine(1, 2, kWingmanPortraitQuad, "Right behind you, lead. Three fighters on the scope.",
                    "Direkt hinter dir, Chef. Drei Jäger auf dem Schirm.", 4000.0, 7500.0),
          StoryLine(1, 3, kCommanderPortraitQuad, "Destroy them before they reach the carrier.",
                    "Zerstöre sie, bevor sie den Träger erreichen.", 7500.0, 10500.0)},
         true});
    // The times start again at 0, as they are relative to this dialog. The closing true is given
    // to the story dialogs alone; radio dialogs leave that member at its default.
    dialogs.push_back({"D_2",
                       {StoryLine(2, 1, kCommanderPortraitQuad, "Good work, pilot. The sector is clear.",
                                  "Gute Arbeit, Pilot. Der Sektor ist sicher.", 0.0, 3500.0),
                        StoryLine(2, 2, kWingmanPortraitQuad, "Heading home. Drinks are on me.",
                                  "Ab nach Hause. Die erste Runde geht auf mich.", 3500.0, 6000.0)},
                       true});
    // The radio dialogs follow the two story dialogs, 53 in all. The temporary list lives until
    // the loop ends, so its elements can be moved out instead of copied.
    for (DemoDialog& radio : RadioDialogs())
        dialogs.push_back(std::move(radio));
    return dialogs;
}
