#pragma once

#include "script/blocks/BlockOperationBase.h"
#include "script/blocks/Block_Integer.h"

// An Integer computed once per frame from the blocks on its pins by one
// operation chosen from a fixed list; the same operations are script methods
// of "Integer".
class Block_IntegerOp : public BlockOperationBase<Block_Integer, Block_IntegerOp>
{
public:
    static constexpr std::int32_t kOperationCount = 18;

    void Reset() override;
    const char* KindName() const override { return "IntegerOp"; }

    // The operations as methods of "Integer"; false when the engine refused one.
    static bool RegisterScriptMethods();

private:
    void Compute() override;
    const BlockOperationList& Operations() const override;
    // The value the operation gives, or none when it leaves the value as it is.
    bool Result(std::int64_t& result);
};
