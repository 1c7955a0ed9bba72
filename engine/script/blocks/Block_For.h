#pragma once

#include "script/blocks/Block.h"

// Runs its body as many times as its Integer count says, handing each pass its index.
class Block_For : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "For"; }

    static bool RegisterScriptType();
};
