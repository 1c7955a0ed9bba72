#pragma once

#include "script/blocks/Block.h"

// Runs the block of the added pin its Integer selection names, or the one on its default pin.
class Block_Selector : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Selector"; }

    static bool RegisterScriptType();
};
