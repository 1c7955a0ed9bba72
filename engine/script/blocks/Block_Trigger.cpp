/*
 * Compares the Float on pin 0 with its earlier value, with zero or with the Float on pin 1, and
 * runs the block on pin 2 when the comparison holds. Execute first runs the inputs, then asks
 * Holds, stores 1 or 0 as the Integer value and decides whether to fire. lastValue_ and
 * previousResult_ carry the state from one evaluation to the next, so they are updated last.
 */
#include "script/blocks/Block_Trigger.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Float.h"

namespace
{
    // An index here is the option number and the case label in Holds, so all three must change
    // together, along with kFirstTwoPinOperation.
    constexpr const char* kTriggerOperationNames[Block_Trigger::kOperationCount] = {
        "(+)WhenIncreased",      "(-)WhenDecreased",         "(!0)WhenNotEqualZero",
        "(=0)WhenEqualZero",     "(->v)WhenIncreasedToValue", "(=v)WhenEqualValue",
        "(v<-)WhenDecreasedToValue", "(<)WhenLess",           "(<=)WhenLessOrEqual",
        "(>)WhenGreater",        "(>=)WhenGreaterOrEqual",
    };
    // The operations from here on compare with pin 1.
    constexpr std::int32_t kFirstTwoPinOperation = 4;
}

void Block_Trigger::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Integer) + BlockKindGuid(BlockKind::Trigger));
    SetName("Block_Trigger");
    AddPin(MakeBlockPin("Float", BlockKindGuid(BlockKind::Float), 0));
    AddPin(MakeBlockPin("Float", BlockKindGuid(BlockKind::Float), 0));
    AddPin(MakeBlockPin("Block", BlockGuid{}, 1));
    SetValue(0);
    // The first evaluation compares with 0, so a first input of 2.5 counts as increased.
    lastValue_ = 0.0f;
    m_opType = -1;
    m_fireCondition = kOnChange;
    previousResult_ = 0;
}

void Block_Trigger::Execute()
{
    if (!ChangedThisFrame())
        return;
    for (std::int32_t pin = 0; pin < 2; ++pin)
        if (Block* input = GetPinBlock(pin))
            input->Execute();
    Block* output = GetPinBlock(2);
    // Leaving here or at the next check keeps the value and both remembered states, so "last"
    // means the last evaluation, not necessarily the last frame.
    if (!output || m_opType < 0 || m_opType >= kOperationCount)
        return;
    const auto* first = dynamic_cast<const Block_Float*>(GetPinBlock(0));
    const auto* second = dynamic_cast<const Block_Float*>(GetPinBlock(1));
    if (!first || (m_opType >= kFirstTwoPinOperation && !second))
        return;
    const float a = first->GetValue();
    const float b = second ? second->GetValue() : 0.0f;
    const std::int64_t result = Holds(a, b) ? 1 : 0;
    SetValue(result);
    // For results 0, 1, 1, 0, 1 the on-change condition fires at the second and fifth, and the
    // always condition at the third as well. The value is already set, so the output block can
    // read the new 1.
    if (result == 1 && (m_fireCondition == kAlways || (m_fireCondition == kOnChange && previousResult_ != 1)))
        output->Execute();
    previousResult_ = GetValue();
    lastValue_ = a;
}

bool Block_Trigger::Holds(float a, float b) const
{
    switch (m_opType)
    {
    case 0: return a > lastValue_;
    case 1: return a < lastValue_;
    case 2: return a != 0.0f;
    case 3: return a == 0.0f;
    // Needs an exact hit from below: with b at 3, going from 1 to 3 holds, but from 1 to 4 does
    // not.
    case 4: return a == b && a > lastValue_;
    case 5: return a == b;
    case 6: return a == b && a < lastValue_;
    case 7: return a < b;
    case 8: return a <= b;
    case 9: return a > b;
    case 10: return a >= b;
    default: return false;
    }
}

std::unique_ptr<Block> Block_Trigger::Clone() const
{
    // The copy takes over lastValue_ and previousResult_, so a clone of a trigger that holds does
    // not fire on change until its result has been 0.
    return std::make_unique<Block_Trigger>(*this);
}

std::size_t Block_Trigger::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block_Integer::DescribeProperties(sheet, flag);
    const std::string self = AddressText(this);
    sheet += "[Trigger{0|0|Operation:|VIRTUAL|" + AddressText(&m_opType) + "|" + self + "|Set op|4";
    for (const char* name : kTriggerOperationNames)
        sheet += std::string("|") + name;
    sheet += "}][Trigger{0|1|Fire:|COMBOBOX|" + AddressText(&m_fireCondition) + "|" + self;
    for (std::int32_t condition = 0; condition < FireConditionCount(); ++condition)
        sheet += std::string("|") + FireConditionName(condition);
    sheet += "}]";
    return sheet.size();
}

// Calls Block's version past Block_Integer's; the two remembered states are not stored either.
void Block_Trigger::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
    writer.WriteI32("m_fireCondition", m_fireCondition);
}

const char* Block_Trigger::OptionName(std::int32_t option) const
{
    return option >= 0 && option < kOperationCount ? kTriggerOperationNames[option] : "";
}

const char* Block_Trigger::FireConditionName(std::int32_t condition)
{
    switch (condition)
    {
    case kOnChange: return "OnChange";
    case kAlways: return "Always";
    default: return "";
    }
}

bool Block_Trigger::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Trigger>("Trigger");
}
