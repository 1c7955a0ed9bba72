#pragma once

#include "script/blocks/Block.h"

// Runs the blocks on its five pins, in pin order, once per frame.
class Block_Caller : public Block
{
public:
    static constexpr std::int32_t kPinCount = 5;

    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Caller"; }
};
