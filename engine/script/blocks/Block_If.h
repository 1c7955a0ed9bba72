#pragma once

#include "script/blocks/Block.h"

// Runs the block on its Caller pin when its Integer condition is not 0.
class Block_If : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "If"; }

    static bool RegisterScriptType();
};
