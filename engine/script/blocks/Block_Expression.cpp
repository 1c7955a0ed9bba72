/*
 * Evaluates a text formula over the added Float pins and keeps the result as the block's float
 * value. Each frame the pins run first, their values fill the parser's slots, the text of pin 0 is
 * compiled if it differs from the stored one, and the formula is evaluated by its id. The stored
 * text and the id must change together.
 */
#include "script/blocks/Block_Expression.h"

#include "core/DataWriter.h"
#include "script/ExpressionParser.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Text.h"

#include <algorithm>
#include <array>
#include <cstring>

void Block_Expression::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Float) + BlockKindGuid(BlockKind::Expression));
    SetValue(0.0f);
    m_strExpression = String();
    expressionId_ = 0;
    SetName("Block_Expression");
    AddPin(MakeBlockPin("Text", BlockKindGuid(BlockKind::Text), 0));
    SetPinGrowth(std::make_unique<BlockPin>(MakeBlockPin("Block_Float", BlockKindGuid(BlockKind::Float), 0)));
    parser_.Parser();
}

void Block_Expression::Execute()
{
    if (!ChangedThisFrame())
        return;
    // Running the pins first gives the slots and the text this frame's values.
    Block::Execute();
    // Every slot the parser may read is set; those without a pin read 0.
    std::array<float, ExpressionParser::kSlotCount> slots{};
    // Added pins come last: with 4 pins, 3 of them added, slot 0 reads pin 4 - 3 + 0 = 1, just
    // behind Text.
    const std::int32_t added = GetExtendedPinCount();
    const std::int32_t named = std::min(added, static_cast<std::int32_t>(BlockExpressionParserHold::kNamedSlotCount));
    for (std::int32_t slot = 0; slot < named; ++slot)
        if (const auto* input = dynamic_cast<const Block_Float*>(GetPinBlock(GetPinCount() - added + slot)))
            slots[static_cast<std::size_t>(slot)] = input->GetValue();
    ExpressionParser& parser = parser_.Parser();
    // The parser gets a pointer to a local array, so it is reset to null before the array goes
    // away.
    parser.SetSlotValues(slots.data());
    TakeTextOfPin();
    SetValue(parser.Evaluate(expressionId_));
    parser.SetSlotValues(nullptr);
}

void Block_Expression::TakeTextOfPin()
{
    const auto* text = dynamic_cast<const Block_Text*>(GetPinBlock(0));
    if (!text)
        return;
    const String& formula = text->GetValue();
    // Comparing lengths first keeps memcmp inside both texts.
    const bool same = formula.Length() == m_strExpression.Length() &&
                      std::memcmp(formula.CStr(), m_strExpression.CStr(), formula.Length()) == 0;
    if (!same)
        SetExpression(formula.CStr());
}

void Block_Expression::SetExpression(const char* text)
{
    m_strExpression.AssignCString(text);
    expressionId_ = parser_.Parser().Compile(text);
}

std::unique_ptr<Block> Block_Expression::Clone() const
{
    return std::make_unique<Block_Expression>(*this);
}

std::size_t Block_Expression::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block_Float::DescribeProperties(sheet, flag);
    // Lets the sheet show pin 0's text even before the block has run.
    TakeTextOfPin();
    sheet += "[Expression{0|0|m_strExpression|TEXTBOX|" + AddressText(&m_strExpression) + "|1|10|0}]";
    return sheet.size();
}

void Block_Expression::WriteFields(DataWriter& writer) const
{
    Block_Float::WriteFields(writer);
    writer.WriteString("m_strExpression", m_strExpression.CStr());
}

bool Block_Expression::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Expression>("Expression");
}
