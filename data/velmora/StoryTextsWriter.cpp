/*
 * Gathers the story's English texts into one list of key and text records and writes it as a
 * single language file. The fixed texts come from the table here; the spoken lines come from
 * DemoDialogList, so that a dialog's wording is kept in one place only. Texts can be called by
 * itself, without writing a file.
 */
#include "StoryTextsWriter.h"

#include "DemoDialogList.h"

#include <string>
#include <vector>

namespace
{
    // Both pointers refer to string literals, which live as long as the program, so the table owns
    // nothing.
    struct StoryText
    {
        const char* key;
        const char* text;
    };

    // Keys that belong together share a stem or a number: Q_1 is the name of quest 1 and QDSC_1
    // its description, and translateCampaign1Chapter1 has its Descr and Task beside it.
    // Renumbering one means renumbering its partners. Nothing here checks for a key used twice.
    constexpr StoryText kStoryTexts[] = {
        {"translateCampaign1", "The Bastion Patrol"},
        {"translateCampaign1Chapter1", "Chapter 1"},
        {"translateCampaign1Chapter1Descr", "Raiders at the Gate"},
        {"translateCampaign1Chapter1Task",
         "Three raiders are closing on the carrier Bastion. Launch, destroy all three and protect the Bastion."},
        {"Q_1", "Defend the Bastion"},
        {"QDSC_1", "Raider fighters are closing on the carrier Bastion. Intercept and destroy all of them."},
        {"translateShipFalcon", "Falcon"},
        {"translateShipRaider", "Raider"},
        {"translateShipBastion", "Bastion"},
        {"translateShipMarauder", "Marauder"},
        {"translateCannonLaser", "Twin Laser"},
        {"translateCannonLaserMk2", "Twin Laser Mk II"},
        {"translateCannonMissiles", "Homing Missiles"},
        {"translateCannonRaiderLaser", "Raider Laser"},
        {"translateCannonTurret", "Point Defence Turret"},
        {"translateUpgradeCannon", "Faster firing and a larger magazine."},
        {"translateUpgradeFlares", "Decoy flares that lure homing missiles away."},
        {"translateUpgradeEngines", "Standard engines."},
        {"translateUpgradeShield", "Standard deflector shield."},
        {"translateUpgradeShieldMk2", "A stronger shield that recovers faster."},
        {"translateUpgradeScanner", "Standard scanner."},
        // The mission's own messages (numbers 90 to 93) and game-over texts.
        {"translateMessage90", "Mission started: protect the Bastion."},
        {"translateMessage91", "New objective: destroy the raiders."},
        {"translateMessage92", "All raiders destroyed."},
        {"translateMessage93", "Incoming transmission."},
        {"translateTxtGameOver01", "Your fighter was destroyed."},
        {"translateTxtGameOver02", "The Bastion was lost."},
        {"translateTxtGameOver03", "The raiders are destroyed and the Bastion is safe."},
        // The won ending's own title; the lost ones keep the common one.
        {"translateTxtGameOverTitle03", "Mission accomplished"},
    };
}

std::vector<LanguageFileWriter::Record> StoryTextsWriter::Texts()
{
    std::vector<LanguageFileWriter::Record> records;
    for (const StoryText& text : kStoryTexts)
        records.push_back({text.key, LanguageFileWriter::Widened(text.text)});
    // The dialogs follow the fixed texts, timed and radio ones alike, in the order of the list;
    // each line brings its own key.
    for (const DemoDialog& dialog : DemoDialogList::All())
    {
        for (const DemoDialogLine& line : dialog.lines)
            records.push_back({line.key, LanguageFileWriter::Widened(line.text)});
    }
    return records;
}

bool StoryTextsWriter::Write(const DemoSetFolder& folder)
{
    return LanguageFileWriter::Write(folder, kFile, Texts());
}
