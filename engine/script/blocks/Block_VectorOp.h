#pragma once

#include "script/blocks/BlockOperationBase.h"
#include "script/blocks/Block_Vector.h"

// A Vector computed once per frame from the blocks on its pins by one
// operation chosen from a fixed list; the same operations are script methods
// of "Vector".
class Block_VectorOp : public BlockOperationBase<Block_Vector, Block_VectorOp>
{
public:
    static constexpr std::int32_t kOperationCount = 25;

    // Sets up a zero value, the kind and the seven pins. It keeps the pins,
    // base, visual node and flags the block already has and appends the new
    // pins after them.
    void Reset() override;
    const char* KindName() const override { return "VectorOp"; }

    // The operations as methods of "Vector"; false when the engine refused one.
    static bool RegisterScriptMethods();

private:
    void Compute() override;
    const BlockOperationList& Operations() const override;
    // The vector the operation gives, or none when it leaves the value as it is.
    bool Result(BlockVectorValue& result);
};
