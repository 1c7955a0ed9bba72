#pragma once

#include "script/blocks/Block.h"

// Runs the block on its first Caller pin when its Integer condition is not 0, else the one on its
// second.
class Block_IfElse : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "IfElse"; }

    static bool RegisterScriptType();
};
