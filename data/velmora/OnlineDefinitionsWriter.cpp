/*
 * Writes two lists of definitions as data documents, one for achievements and one for
 * leaderboards. Both methods follow the same path: open a writer, begin the document through
 * BeginList, write one element per record and close. The achievement texts come from a table whose
 * row order supplies the ids, whereas the leaderboards are generated from a count. Any step that
 * reports failure makes Write return false.
 */
#include "OnlineDefinitionsWriter.h"

#include "DocumentFileWriter.h"

#include "core/DataWriter.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace
{
    // Documents carry a non-zero maker certificate; the set has none of its own.
    constexpr const char* kKind = "CNFG";
    constexpr const char* kAuthor = "Velmora";

    // One row of the table below. It holds no number, since a row's position decides its id.
    struct AchievementText
    {
        const char* name;
        const char* description;
        // Shown until earned; empty shows the description itself.
        const char* lockedDescription;
    };

    // By number from 1; 20 and 21 count salvage, 29 and 30 the two fully
    // upgraded fighters.
    constexpr AchievementText kAchievements[] = {
        {"First Flight", "Finish the first mission.", ""},
        {"Wingman", "Finish a mission without losing a wingman.", ""},
        {"Sharpshooter", "Destroy ten fighters with cannons.", ""},
        {"Missile Lock", "Destroy five fighters with missiles.", ""},
        {"Flare Dancer", "Shake off three missiles with flares.", ""},
        {"Carrier Pilot", "Land on the carrier.", ""},
        {"Ace", "Destroy five fighters in one mission.", ""},
        {"Double Ace", "Destroy ten fighters in one mission.", ""},
        {"Untouchable", "Finish a mission without shield damage.", ""},
        {"Hyperjump", "Make your first hyperjump.", ""},
        {"Fleet Breaker", "Destroy an enemy fleet.", "A secret of the campaign."},
        {"Chapter One", "Finish the first chapter.", ""},
        {"Scout", "Scan every ship of a mission.", ""},
        {"Collector", "Pick up ten pickups.", ""},
        {"Gunner", "Destroy a turret.", ""},
        {"Survivor", "Finish a mission with less than a tenth of your hull.", ""},
        {"Quick Draw", "Destroy a fighter within ten seconds of launch.", ""},
        {"Marathon", "Fly for one hour.", ""},
        {"Veteran", "Fly for ten hours.", ""},
        {"Salvager", "Collect 100 pieces of salvage.", ""},
        {"Scrap Baron", "Collect 500 pieces of salvage.", ""},
        {"Trader", "Buy your first upgrade.", ""},
        {"Engineer", "Buy ten upgrades.", ""},
        {"Defender", "Keep the carrier alive through a mission.", ""},
        {"Escort", "Bring every escorted ship home.", ""},
        {"Hunter", "Destroy 100 fighters.", ""},
        {"Nemesis", "Destroy 500 fighters.", ""},
        {"Completionist", "Finish every quest of a chapter.", ""},
        {"Fully Armed", "Upgrade every part of the Velmora fighter.", ""},
        {"Heavy Metal", "Upgrade every part of the heavy fighter.", ""},
    };
    // Adding or removing a row without changing the header's count stops the build. A swap of two
    // rows passes unnoticed, yet exchanges their ids.
    static_assert(std::size(kAchievements) == OnlineDefinitionsWriter::kAchievementCount);

    // Both lists open with the same header values, so they are kept in one place. The call's
    // non-zero result means success.
    bool BeginList(DataWriter& writer)
    {
        return writer.BeginDocument(kKind, DocumentHeader::kSetCertificate, kAuthor, kAuthor, 1, 1, 42) != 0;
    }
}

bool OnlineDefinitionsWriter::Write(const DemoSetFolder&)
{
    // The leaderboards are not attempted once the achievements have failed.
    return WriteAchievements() && WriteLeaderboards();
}

bool OnlineDefinitionsWriter::WriteAchievements()
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(kAchievementsFile), PT_TML);
    // The null test has to come first, because BeginList takes a reference.
    if (!writer || !BeginList(*writer))
        return false;
    int number = 1;
    for (const AchievementText& text : kAchievements)
    {
        // The reader takes the attributes by position; the sixth completes
        // the record.
        writer->BeginElement("Achievement");
        writer->PushDepth();
        // The id is written as text and counts up here, once per record: First Flight gets "1" and
        // Heavy Metal "30".
        writer->WriteString("id", std::to_string(number++).c_str());
        writer->WriteString("name", text.name);
        writer->WriteString("description", text.description);
        // Written even when empty. Leaving it out would move the two attributes after it up by one
        // position, and the reader would take them for others.
        writer->WriteString("lockedDescription", text.lockedDescription);
        writer->WriteBool("flag", false);
        writer->WriteI32("end", 0);
        writer->EndElement();
    }
    // The list counts as written only if closing succeeds, so this result must not be dropped.
    return writer->Close(true) != 0;
}

bool OnlineDefinitionsWriter::WriteLeaderboards()
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(kLeaderboardsFile), PT_TML);
    if (!writer || !BeginList(*writer))
        return false;
    // Counts from 1 up to and including kLeaderboardCount; at 1 the list holds a single record
    // with id "1" and name "Campaign 1".
    for (int campaign = 1; campaign <= kLeaderboardCount; ++campaign)
    {
        writer->BeginElement("Leaderboard");
        writer->PushDepth();
        writer->WriteString("id", std::to_string(campaign).c_str());
        writer->WriteString("name", ("Campaign " + std::to_string(campaign)).c_str());
        writer->EndElement();
    }
    return writer->Close(true) != 0;
}
