#include "OnlineDefinitionsWriter.h"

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
    constexpr std::uint64_t kSetCertificate = 1;
    constexpr const char* kKind = "CNFG";
    constexpr const char* kAuthor = "Velmora";

    struct AchievementText
    {
        const char* name;
        const char* description;
        // Shown until earned. Never empty: the writer leaves an empty text
        // out, which would move the later attributes, read by position,
        // one place up.
        const char* lockedDescription;
    };

    // By number from 1; 20 and 21 count salvage, 29 and 30 the two fully
    // upgraded fighters.
    constexpr AchievementText kAchievements[] = {
        {"First Flight", "Finish the first mission.", "Not earned yet."},
        {"Wingman", "Finish a mission without losing a wingman.", "Not earned yet."},
        {"Sharpshooter", "Destroy ten fighters with cannons.", "Not earned yet."},
        {"Missile Lock", "Destroy five fighters with missiles.", "Not earned yet."},
        {"Flare Dancer", "Shake off three missiles with flares.", "Not earned yet."},
        {"Carrier Pilot", "Land on the carrier.", "Not earned yet."},
        {"Ace", "Destroy five fighters in one mission.", "Not earned yet."},
        {"Double Ace", "Destroy ten fighters in one mission.", "Not earned yet."},
        {"Untouchable", "Finish a mission without shield damage.", "Not earned yet."},
        {"Hyperjump", "Make your first hyperjump.", "Not earned yet."},
        {"Fleet Breaker", "Destroy an enemy fleet.", "A secret of the campaign."},
        {"Chapter One", "Finish the first chapter.", "Not earned yet."},
        {"Scout", "Scan every ship of a mission.", "Not earned yet."},
        {"Collector", "Pick up ten pickups.", "Not earned yet."},
        {"Gunner", "Destroy a turret.", "Not earned yet."},
        {"Survivor", "Finish a mission with less than a tenth of your hull.", "Not earned yet."},
        {"Quick Draw", "Destroy a fighter within ten seconds of launch.", "Not earned yet."},
        {"Marathon", "Fly for one hour.", "Not earned yet."},
        {"Veteran", "Fly for ten hours.", "Not earned yet."},
        {"Salvager", "Collect 100 pieces of salvage.", "Not earned yet."},
        {"Scrap Baron", "Collect 500 pieces of salvage.", "Not earned yet."},
        {"Trader", "Buy your first upgrade.", "Not earned yet."},
        {"Engineer", "Buy ten upgrades.", "Not earned yet."},
        {"Defender", "Keep the carrier alive through a mission.", "Not earned yet."},
        {"Escort", "Bring every escorted ship home.", "Not earned yet."},
        {"Hunter", "Destroy 100 fighters.", "Not earned yet."},
        {"Nemesis", "Destroy 500 fighters.", "Not earned yet."},
        {"Completionist", "Finish every quest of a chapter.", "Not earned yet."},
        {"Fully Armed", "Upgrade every part of the Velmora fighter.", "Not earned yet."},
        {"Heavy Metal", "Upgrade every part of the heavy fighter.", "Not earned yet."},
    };
    static_assert(std::size(kAchievements) == OnlineDefinitionsWriter::kAchievementCount);

    bool BeginList(DataWriter& writer)
    {
        return writer.BeginDocument(kKind, kSetCertificate, kAuthor, kAuthor, 1, 1, 42) != 0;
    }
}

bool OnlineDefinitionsWriter::Write(const DemoSetFolder&)
{
    return WriteAchievements() && WriteLeaderboards();
}

bool OnlineDefinitionsWriter::WriteAchievements()
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(kAchievementsFile), PT_TML);
    if (!writer || !BeginList(*writer))
        return false;
    int number = 1;
    for (const AchievementText& text : kAchievements)
    {
        // The reader takes the attributes by position; the sixth completes
        // the record.
        writer->BeginElement("Achievement");
        writer->PushDepth();
        writer->WriteString("id", std::to_string(number++).c_str());
        writer->WriteString("name", text.name);
        writer->WriteString("description", text.description);
        writer->WriteString("lockedDescription", text.lockedDescription);
        writer->WriteBool("flag", false);
        writer->WriteI32("end", 0);
        writer->EndElement();
    }
    return writer->Close(true) != 0;
}

bool OnlineDefinitionsWriter::WriteLeaderboards()
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(kLeaderboardsFile), PT_TML);
    if (!writer || !BeginList(*writer))
        return false;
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
