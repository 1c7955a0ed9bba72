#include "MissionLogicWriter.h"

#include "DemoRecordIds.h"
#include "DemoSetFolder.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "game/logic/LogicNode.h"
#include "game/logic/LogicStreamFormat.h"
#include "game/world/PartyRelations.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
    using Nodes = std::vector<std::unique_ptr<LogicNode>>;

    // The condition and action types the mission uses.
    constexpr std::int32_t kTimerAbove = 1;
    constexpr std::int32_t kPlayerFasterThan = 5;
    constexpr std::int32_t kPlayerNotDockedAt = 28;
    constexpr std::int32_t kPlayerShipLost = 24;
    constexpr std::int32_t kShipDestroyed = 25;
    constexpr std::int32_t kActivateNode = 1;
    constexpr std::int32_t kDeactivateNode = 2;
    constexpr std::int32_t kSetRelation = 5;
    constexpr std::int32_t kCountUpTimer = 6;
    constexpr std::int32_t kHudMessage = 11;
    constexpr std::int32_t kPlayDialog = 31;
    constexpr std::int32_t kAddQuest = 33;
    constexpr std::int32_t kSetQuestStatus = 34;
    constexpr std::int32_t kEarnAchievement = 39;
    constexpr std::int32_t kSaveLock = 44;
    constexpr std::int32_t kOrderAttack = 46;
    constexpr std::int32_t kShowScreen = 70;
    constexpr std::int32_t kFadeIn = 77;

    constexpr std::int32_t kQuestComplete = 1;
    constexpr std::int32_t kQuestFailed = 2;
    constexpr std::int32_t kGameOverScreen = 9;
    // "First Flight": the first mission finished.
    constexpr std::int32_t kFirstMissionAchievement = 1;
    // The message colour 1 is the highlight colour.
    constexpr std::int32_t kHighlightColour = 1;
    constexpr float kMessageSeconds = 5.0f;

    struct Command
    {
        std::int32_t type;
        float delay = 0.0f;
        std::vector<std::pair<int, std::int32_t>> ints = {};
        std::vector<std::pair<int, float>> floats = {};
    };

    LogicCommand MakeCommand(const Command& command)
    {
        LogicCommand made;
        made.type = command.type;
        made.time = command.delay;
        for (const auto& [index, value] : command.ints)
            made.param_int[index] = value;
        for (const auto& [index, value] : command.floats)
            made.param_float[index] = value;
        return made;
    }

    void AddNode(Nodes& nodes, std::int32_t id, const char* name, bool active, const std::vector<Command>& conditions,
                 const std::vector<Command>& actions)
    {
        // Laid out in a row for the editor.
        auto node = std::make_unique<LogicNode>(0.05f + 0.25f * static_cast<float>(nodes.size()), 0.1f);
        node->SetName(name);
        node->ID = id;
        node->state = active ? LogicNode::kActive : LogicNode::kInactive;
        for (const Command& condition : conditions)
            node->conditions.push_back(MakeCommand(condition));
        for (const Command& action : actions)
            node->actions.push_back(MakeCommand(action));
        nodes.push_back(std::move(node));
    }

    Command Message(std::int32_t number, float delay = 0.0f)
    {
        return {kHudMessage, delay, {{0, number}, {5, kHighlightColour}}, {{4, kMessageSeconds}}};
    }

    Command GameOver(std::int32_t text, float delay)
    {
        return {kShowScreen, delay, {{0, kGameOverScreen}, {1, text}}};
    }

    Command Attack(std::int32_t shipId, std::int32_t targetId, float delay = 0.0f)
    {
        return {kOrderAttack, delay, {{1, shipId}, {2, targetId}}};
    }

    Command AttackPlayer(std::int32_t shipId, float delay)
    {
        return Attack(shipId, DemoRecordIds::kPlayerShip, delay);
    }

    // The raiders keep their distance while the player's fighter is parked
    // in the carrier's hangar, and until the player launches (speeds away
    // from the carrier) or has sat still outside through the grace time;
    // then they break in one after another, so the fight is the player's.
    constexpr std::int32_t kMissionTimer = 1;
    constexpr std::int32_t kOutsideTimer = 2;
    constexpr float kLaunchSpeed = 2.0f;
    constexpr float kGraceSeconds = 20.0f;
    constexpr float kRaiderInterval = 8.0f;

    std::vector<Command> BreakIn(std::int32_t otherNode)
    {
        using namespace DemoRecordIds;
        return {{kDeactivateNode, 0.0f, {{0, otherNode}}},
                AttackPlayer(kFirstRaider, 0.0f),
                AttackPlayer(kFirstRaider + 1, kRaiderInterval),
                AttackPlayer(kFirstRaider + 2, 2.0f * kRaiderInterval)};
    }

    // The first mission's nodes.
    constexpr std::int32_t kStart = 1;
    constexpr std::int32_t kWon = 2;
    constexpr std::int32_t kPlayerLost = 3;
    constexpr std::int32_t kCarrierLost = 4;
    constexpr std::int32_t kLaunched = 5;
    constexpr std::int32_t kGraceOver = 6;
    constexpr std::int32_t kFleetBeaten = 7;
    constexpr std::int32_t kLeftHangar = 8;

    // A group of raiders placed under consecutive IDs, all of them recorded
    // as destroyed (the mission file watches them).
    std::vector<Command> AllDestroyed(std::int32_t firstId)
    {
        std::vector<Command> conditions;
        for (std::int32_t index = 0; index < DemoRecordIds::kRaiderCount; ++index)
            conditions.push_back({kShipDestroyed, 0.0f, {{0, firstId + index}}});
        return conditions;
    }

    std::vector<Command> Victory(std::int32_t otherWin)
    {
        return {{kDeactivateNode, 0.0f, {{0, otherWin}}},
                {kDeactivateNode, 0.0f, {{0, kPlayerLost}}},
                {kDeactivateNode, 0.0f, {{0, kCarrierLost}}},
                {kDeactivateNode, 0.0f, {{0, kLaunched}}},
                {kDeactivateNode, 0.0f, {{0, kGraceOver}}},
                {kDeactivateNode, 0.0f, {{0, kLeftHangar}}},
                {kSetQuestStatus, 0.0f, {{0, DemoRecordIds::kFirstQuest}, {1, kQuestComplete}}},
                {kEarnAchievement, 0.0f, {{0, kFirstMissionAchievement}}},
                Message(92),
                {kPlayDialog, 2.0f, {{0, 2}}},
                GameOver(3, 10.0f)};
    }

    Nodes MenuSceneNodes()
    {
        using namespace DemoRecordIds;
        Nodes nodes;
        // The fly-by's fighters fight each other, each pair chasing the
        // other (ships a mission file places only follow orders); the
        // menu is never saved.
        AddNode(nodes, 1, "MenuScene", true, {},
                {{kSaveLock, 0.0f, {{0, 1}}},
                 {kSetRelation, 0.0f, {{0, kFlybyAllies}, {1, kFlybyRaiders}, {2, PartyRelations::kHostile}}},
                 Attack(3, kFirstRaider),
                 Attack(4, kFirstRaider + 1),
                 Attack(kFirstRaider, 4),
                 Attack(kFirstRaider + 1, 3),
                 {kFadeIn}});
        return nodes;
    }

    Nodes FirstMissionNodes()
    {
        using namespace DemoRecordIds;
        Nodes nodes;
        AddNode(nodes, kStart, "MissionStart", true, {},
                {{kSaveLock, 0.0f, {{0, 0}}},
                 {kSetRelation, 0.0f, {{0, kPlayerParty}, {1, kEnemyParty}, {2, PartyRelations::kHostile}}},
                 {kFadeIn},
                 {kCountUpTimer, 0.0f, {{0, kMissionTimer}}},
                 Message(90),
                 {kPlayDialog, 2.0f, {{0, kBriefingDialog}}},
                 {kAddQuest, 3.0f, {{0, kFirstQuest}, {1, kRaiderFleet}}},
                 Message(91, 3.0f),
                 // The losses are watched once the quest is given, so that
                 // a loss before it still fails the quest.
                 {kActivateNode, 3.0f, {{0, kWon}}},
                 {kActivateNode, 3.0f, {{0, kFleetBeaten}}},
                 {kActivateNode, 3.0f, {{0, kPlayerLost}}},
                 {kActivateNode, 3.0f, {{0, kCarrierLost}}},
                 // Ships a mission file places only follow orders: the
                 // raiders break in once the player has launched.
                 {kActivateNode, 3.0f, {{0, kLaunched}}},
                 {kActivateNode, 3.0f, {{0, kLeftHangar}}}});
        AddNode(nodes, kLeftHangar, "LeftHangar", false, {{kPlayerNotDockedAt, 0.0f, {{0, kHomeCarrier}}}},
                {{kCountUpTimer, 0.0f, {{0, kOutsideTimer}}}, {kActivateNode, 0.0f, {{0, kGraceOver}}}});
        AddNode(nodes, kLaunched, "PlayerLaunched", false, {{kPlayerFasterThan, 0.0f, {}, {{0, kLaunchSpeed}}}},
                BreakIn(kGraceOver));
        AddNode(nodes, kGraceOver, "GraceOver", false,
                {{kTimerAbove, 0.0f, {{0, kOutsideTimer}}, {{1, kGraceSeconds}}}}, BreakIn(kLaunched));
        // Won when the raiders are destroyed: those at the carrier, or the
        // fleet's own for a player who jumped out to meet it. Ships the
        // jump leaves behind are not destroyed and win nothing.
        AddNode(nodes, kWon, "RaidersDestroyed", false, AllDestroyed(kFirstRaider), Victory(kFleetBeaten));
        AddNode(nodes, kFleetBeaten, "FleetDestroyed", false, AllDestroyed(kFirstFleetShip), Victory(kWon));
        AddNode(nodes, kPlayerLost, "PlayerLost", false, {{kPlayerShipLost}},
                {{kDeactivateNode, 0.0f, {{0, kWon}}},
                 {kDeactivateNode, 0.0f, {{0, kFleetBeaten}}},
                 {kSetQuestStatus, 0.0f, {{0, kFirstQuest}, {1, kQuestFailed}}},
                 GameOver(1, 3.0f)});
        AddNode(nodes, kCarrierLost, "CarrierLost", false, {{kShipDestroyed, 0.0f, {{0, kHomeCarrier}}}},
                {{kDeactivateNode, 0.0f, {{0, kWon}}},
                 {kDeactivateNode, 0.0f, {{0, kFleetBeaten}}},
                 {kSetQuestStatus, 0.0f, {{0, kFirstQuest}, {1, kQuestFailed}}},
                 GameOver(2, 3.0f)});
        return nodes;
    }

    bool WriteLogic(const DemoSetFolder& folder, std::string_view relative, const Nodes& nodes)
    {
        MemoryStream stream;
        if (!stream.Open(nullptr, 0, OpenMode::kWrite))
            return false;
        LogicStreamFormat::Write(stream, nodes, false);
        return folder.WriteBytes(relative, stream.GetData(), static_cast<std::size_t>(stream.Size()));
    }
}

bool MissionLogicWriter::Write(const DemoSetFolder& folder)
{
    return WriteLogic(folder, "Logic/Logic30.lgc", MenuSceneNodes()) &&
           WriteLogic(folder, "Logic/Logic1.lgc", FirstMissionNodes());
}
