#pragma once

#include "script/blocks/BlockOperationBase.h"
#include "script/blocks/Block_Float.h"

// A Float computed once per frame from the blocks on its pins by one
// operation chosen from a fixed list; the same operations are script methods
// of "Float".
class Block_FloatOp : public BlockOperationBase<Block_Float, Block_FloatOp>
{
public:
    static constexpr std::int32_t kOperationCount = 25;

    void Reset() override;
    const char* KindName() const override { return "FloatOp"; }

    // The operations as methods of "Float"; false when the engine refused one.
    static bool RegisterScriptMethods();

private:
    void Compute() override;
    const BlockOperationList& Operations() const override;
    // The value the operation gives, or none when it leaves the value as it is.
    bool Result(float& result);
};
