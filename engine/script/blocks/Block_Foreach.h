#pragma once

#include "script/blocks/Block.h"

// Runs its body once for each item of its container, handing each pass the item's index.
class Block_Foreach : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Foreach"; }

    static bool RegisterScriptType();
};
