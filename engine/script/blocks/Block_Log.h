#pragma once

#include "script/blocks/Block.h"

// Runs the block on its Text pin, once per frame; it writes nothing.
class Block_Log : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Log"; }

    static bool RegisterScriptType();
};
