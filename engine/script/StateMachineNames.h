#pragma once

#include <cstdint>

// The names that state machine files give state types (SNT_), trigger types
// (TTT_) and trigger slots (TTS_A .. TTS_Z).

// Exact names; anything else, and null, is SNT_PREDEFINED.
std::int32_t ParseStateNodeType(const char* name);
// "TTT_MANUAL" .. "TTT_SCRIPT"; anything else, "TTT_UNKNOWN" and null too,
// is TTT_UNKNOWN.
std::int32_t ParseTriggerType(const char* name);
// Any five characters whose fifth is a capital letter give that letter's
// place in the alphabet (A is 0); anything else, and null, gives 25.
std::uint32_t ParseTriggerSlot(const char* name);

// Null for a number outside the table.
const char* StateNodeTypeName(std::int32_t type);
const char* TriggerTypeName(std::int32_t type);
const char* TriggerSlotName(std::uint32_t slot);
// "arg1" .. "arg4" for arguments 0 .. 3.
const char* TriggerArgumentName(std::uint32_t index);
