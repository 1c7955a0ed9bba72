/*
 * Translates between the names in state machine files and the numbers used in code, with one table
 * per kind of name in which a name's position is its number. Parsing a type searches its table, a
 * slot is computed from its letter, and the way back goes through NameAtIndex. Parsing reports no
 * errors: an unknown name gives a default number.
 */
#include "script/StateMachineNames.h"

#include "script/NameAtIndex.h"
#include "script/StateNode.h"
#include "script/StateTrigger.h"

#include <cstring>
#include <iterator>

namespace
{
    constexpr const char* kStateTypeNames[] = {"SNT_PREDEFINED", "SNT_START", "SNT_INTERRUPT", "SNT_FLAG"};
    constexpr const char* kTriggerTypeNames[] = {"TTT_UNKNOWN", "TTT_MANUAL",  "TTT_EVENT",   "TTT_TIMEBASED",
                                                 "TTT_STATE",   "TTT_FLAG",    "TTT_COMMAND", "TTT_SCRIPT"};
    constexpr const char* kTriggerSlotNames[] = {
        "TTS_A", "TTS_B", "TTS_C", "TTS_D", "TTS_E", "TTS_F", "TTS_G", "TTS_H", "TTS_I",
        "TTS_J", "TTS_K", "TTS_L", "TTS_M", "TTS_N", "TTS_O", "TTS_P", "TTS_Q", "TTS_R",
        "TTS_S", "TTS_T", "TTS_U", "TTS_V", "TTS_W", "TTS_X", "TTS_Y", "TTS_Z"};
    constexpr const char* kArgumentNames[] = {"arg1", "arg2", "arg3", "arg4"};
    // Also the answer for a text that is no slot name, so a caller cannot tell that case from
    // "TTS_Z".
    constexpr std::uint32_t kLastSlot = 25;
    constexpr std::size_t kSlotNameLength = 5;

    // The index of the name from first on; 0 when none matches.
    template <std::size_t Count>
    std::int32_t IndexIn(const char* const (&names)[Count], std::size_t first, const char* name)
    {
        // The null check is part of the loop condition, so a null name skips the search and gives
        // 0.
        for (std::size_t i = first; name && i < Count; ++i)
        {
            if (std::strcmp(names[i], name) == 0)
                return static_cast<std::int32_t>(i);
        }
        return 0;
    }
}

// These tie the length of each table to its constant, but not the order of the names, which has to
// be kept by hand.
static_assert(std::size(kStateTypeNames) == SNT_FLAG + 1);
static_assert(std::size(kTriggerTypeNames) == TTT_SCRIPT + 1);
static_assert(std::size(kTriggerSlotNames) == kLastSlot + 1);
static_assert(std::size(kArgumentNames) == StateTrigger::kMaxArguments);

std::int32_t ParseStateNodeType(const char* name)
{
    return IndexIn(kStateTypeNames, 0, name);
}

std::int32_t ParseTriggerType(const char* name)
{
    return IndexIn(kTriggerTypeNames, TTT_MANUAL, name);
}

std::uint32_t ParseTriggerSlot(const char* name)
{
    if (!name || std::strlen(name) != kSlotNameLength)
        return kLastSlot;
    // "TTS_C" gives 'C' - 'A' = 2, while "TTS_c" is outside the range and gives 25.
    const char letter = name[kSlotNameLength - 1];
    return letter >= 'A' && letter <= 'Z' ? static_cast<std::uint32_t>(letter - 'A') : kLastSlot;
}

const char* StateNodeTypeName(std::int32_t type)
{
    return NameAtIndex(kStateTypeNames, type);
}

const char* TriggerTypeName(std::int32_t type)
{
    return NameAtIndex(kTriggerTypeNames, type);
}

const char* TriggerSlotName(std::uint32_t slot)
{
    return NameAtIndex(kTriggerSlotNames, slot);
}

const char* TriggerArgumentName(std::uint32_t index)
{
    return NameAtIndex(kArgumentNames, index);
}
