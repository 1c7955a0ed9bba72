/*
 * Resets, copies and registers a Vector whose kind is the sum of the Vector and Object guids, laid
 * over the Vector's own reset.
 */
#include "script/blocks/Block_Object.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

void Block_Object::Reset()
{
    Block_Vector::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Vector) + BlockKindGuid(BlockKind::Object));
    SetName("Block_Object");
}

std::unique_ptr<Block> Block_Object::Clone() const
{
    return std::make_unique<Block_Object>(*this);
}

bool Block_Object::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Object>("Object");
}
