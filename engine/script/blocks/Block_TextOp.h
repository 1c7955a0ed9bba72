#pragma once

#include "script/blocks/Block_Text.h"

// A Text computed once per frame from the blocks on its pins by one
// operation chosen from a fixed list; the same operations are script methods
// of "Text".
class Block_TextOp : public Block_Text
{
public:
    static constexpr std::int32_t kOperationCount = 20;

    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "TextOp"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_opType = option; }
    std::int32_t GetOption() const override { return m_opType; }
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override { return kOperationCount; }

    // The operations as methods of "Text"; false when the engine refused one.
    static bool RegisterScriptMethods();

private:
    void Compute();

    std::int32_t m_opType = -1;
};
