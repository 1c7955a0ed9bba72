/*
 * Gives the base trigger its neutral answers: no arguments, nothing added to a signature, empty
 * text as its description. The owner, slot and kind are fixed at construction, so value_ is the
 * one field that changes afterwards.
 */
#include "script/StateTrigger.h"

StateTrigger::StateTrigger(StateTransition* owner, std::uint32_t slot, std::int32_t kind)
    : owner_(owner), slot_(slot), kind_(kind)
{
}

StateTrigger::~StateTrigger() = default;

float StateTrigger::GetValue() const
{
    return value_;
}

void StateTrigger::Update(float)
{
    value_ = 0.0f;
}

void StateTrigger::Reset()
{
    value_ = 0.0f;
}

bool StateTrigger::AppendState(StateSignature&) const
{
    return false;
}

// The position stays put, which matches an AppendState that adds nothing. A derived kind has to
// override both together, or whatever follows in the signature is read from the wrong place.
bool StateTrigger::ReadState(const StateSignature&, std::size_t&)
{
    return false;
}

std::uint32_t StateTrigger::GetArgumentCount() const
{
    return 0;
}

std::int32_t StateTrigger::GetArgumentType(std::uint32_t) const
{
    return 0;
}

std::array<std::int32_t, 3> StateTrigger::GetArgumentInfo(std::uint32_t) const
{
    return {};
}

void StateTrigger::SetArgument(std::uint32_t, float, std::int32_t) {}

float StateTrigger::GetFloatArgument(std::uint32_t) const
{
    return 0.0f;
}

std::int32_t StateTrigger::GetIntArgument(std::uint32_t) const
{
    return 0;
}

const char* StateTrigger::GetName() const
{
    return "";
}

String StateTrigger::Describe(const char*, const char*) const
{
    return String();
}
