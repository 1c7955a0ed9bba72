#pragma once

#include "script/blocks/BlockOperationBase.h"
#include "script/blocks/Block_Matrix.h"

// A Matrix computed once per frame from the blocks on its pins by one
// operation chosen from a fixed list; the same operations are script methods
// of "Matrix".
class Block_MatrixOp : public BlockOperationBase<Block_Matrix, Block_MatrixOp>
{
public:
    static constexpr std::int32_t kOperationCount = 20;

    // Sets up the identity, the kind and the eight pins. It keeps the pins,
    // base, visual node and flags the block already has and appends the new
    // pins after them.
    void Reset() override;
    const char* KindName() const override { return "MatrixOp"; }

    // The operations as methods of "Matrix"; false when the engine refused one.
    static bool RegisterScriptMethods();

private:
    void Compute() override;
    const BlockOperationList& Operations() const override;
    // The matrix the operation gives, or none when it leaves the value as it is.
    bool Result(BlockMatrixValue& result);
};
