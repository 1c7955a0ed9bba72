#pragma once

#include "script/blocks/BlockKindChoice.h"

// A parameter of the function a graph compiles into: its type is a
// catalogue kind, its value a base block of that kind, and its place in the
// parameter list an index.
class Block_Argument : public BlockKindChoice
{
public:
    void Reset() override;
    // Runs the base, when there is one, once per frame.
    void Execute() override { ExecuteBase(); }
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Argument"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    std::int32_t GetArgIndex() const { return m_argIndex; }
    void SetArgIndex(std::int32_t index) { m_argIndex = index; }

    static bool RegisterScriptType();

private:
    std::int32_t m_argIndex = -1;
};
