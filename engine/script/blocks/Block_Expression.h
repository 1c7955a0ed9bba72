#pragma once

#include "core/String.h"
#include "script/blocks/BlockExpressionParser.h"
#include "script/blocks/Block_Float.h"

// A Float computed once per frame from a formula over its added Float pins,
// "a" for the first up to "z" for the 26th; further pins have no name. The
// formula comes from the Text block on pin 0 when there is one, compiled
// again only when that text changes, else from the stored text.
class Block_Expression : public Block_Float
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Expression"; }
    // The Float's sheet and the formula text, taken first from pin 0.
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // The Float's fields, then "m_strExpression".
    void WriteFields(DataWriter& writer) const override;

    // Stores and compiles the text; a text that does not compile evaluates
    // to 0.
    void SetExpression(const char* text);
    const char* GetExpressionText() const { return m_strExpression.CStr(); }
    std::int32_t GetExpressionId() const { return expressionId_; }

    static bool RegisterScriptType();

private:
    void TakeTextOfPin();

    String m_strExpression;
    std::int32_t expressionId_ = 0;
    BlockExpressionParserHold parser_;
};
