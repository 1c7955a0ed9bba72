#pragma once

#include "game/logic/LogicGroup.h"
#include "game/logic/LogicNode.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/logic/Quest.h"

#include <cstdint>
#include <memory>
#include <vector>

class Stream;

// Everything one logic stream holds, parsed but not yet given to a graph.
struct ParsedLogicStream
{
    std::vector<std::unique_ptr<LogicNode>> nodes;
    std::vector<std::unique_ptr<LogicGroup>> groups;
    // Present only in a stream read with the save flag.
    std::vector<LogicTimer> timers;
    std::vector<LogicStorage> storages;
    std::vector<std::unique_ptr<Quest>> quests;
};

// The logic stream: "4HLG", a version (1001 written, any up to 1001 read),
// the nodes, the groups of version 1000 only, then with the save flag the
// timer, storage and quest blocks. All little-endian.
namespace LogicStreamFormat
{
    constexpr std::uint32_t kMagic = 0x474C4834;
    constexpr std::uint32_t kVersion = 1001;
    // The version that also carries the editor's layout.
    constexpr std::uint32_t kLayoutVersion = 1000;

    void Write(Stream& stream, const std::vector<std::unique_ptr<LogicNode>>& nodes, bool saveFlag);
    // False for a wrong magic, a version above 1001 or data that ends or
    // lies before its counts are met.
    bool Parse(Stream& stream, bool saveFlag, std::int32_t idOffset, ParsedLogicStream& parsed);
}
