#pragma once

#include "script/blocks/Block.h"

// A virtual block with a selection like the Selector's that runs nothing: it stands for its base.
class Block_Switch : public Block
{
public:
    void Reset() override;
    // Nothing, not even the frame stamp.
    void Execute() override {}
    // Only the base's sheet when there is a base.
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Switch"; }

    static bool RegisterScriptType();
};
