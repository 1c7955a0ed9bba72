#pragma once

#include "script/blocks/Block_Vector.h"

// A Vector with a kind of its own that holds its value as set: running it
// only stamps the frame and never reads its pins.
class Block_Object : public Block_Vector
{
public:
    void Reset() override;
    void Execute() override { ChangedThisFrame(); }
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Object"; }
    // The base fields only; the vector is not stored.
    void WriteFields(DataWriter& writer) const override { Block::WriteFields(writer); }

    static bool RegisterScriptType();
};
