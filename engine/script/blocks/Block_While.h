#pragma once

#include "script/blocks/Block.h"

// Runs the block on its Caller pin while its Integer condition is not 0, reading the condition before
// each pass.
class Block_While : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "While"; }

    static bool RegisterScriptType();
};
