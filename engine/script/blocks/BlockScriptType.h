#pragma once

#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"

#include <angelscript.h>

#include <cstdint>

// The type flags of a block kind's script type: a value type that is an
// application primitive, for which the engine requires a constructor and a
// destructor (0x2002).
constexpr std::uint32_t kBlockScriptTypeFlags = AngelScript::asOBJ_VALUE | AngelScript::asOBJ_APP_PRIMITIVE;

// Registers T as a script value type holding a whole block (or text): the
// type, a constructor that runs T's constructor (not its setup) in place and
// a destructor that destroys it in place.
template <typename T>
void RegisterBlockScriptType(BlockScriptRegistrar& type)
{
    using namespace AngelScript;
    using Value = BlockScriptValue<T>;
    type.Type(sizeof(Value), kBlockScriptTypeFlags);
    type.Behaviour(asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Value::Construct));
    type.Behaviour(asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Value::Destruct));
}

// The same for a kind whose script type has nothing more: whether the engine
// took all of it.
template <typename T>
bool RegisterPlainBlockScriptType(const char* typeName)
{
    BlockScriptRegistrar type(typeName);
    RegisterBlockScriptType<T>(type);
    return type.Ok();
}
