#pragma once

#include "script/ScriptFunctionRef.h"

#include <angelscript.h>

#include <cstdint>

// One engine context, held by pointer without a reference of its own: its
// maker releases it. Each operation forwards to the context; a ref without
// a context answers asINVALID_ARG (asEXECUTION_UNINITIALIZED for the state)
// or 0.
class ScriptContextRef
{
public:
    explicit ScriptContextRef(AngelScript::asIScriptContext* context = nullptr) : context_(context) {}

    AngelScript::asIScriptContext* Get() const { return context_; }

    std::int32_t Prepare(const ScriptFunctionRef& function);
    std::int32_t SetArgDWord(std::uint32_t argument, std::uint32_t value);
    std::int32_t Execute();
    std::int32_t Abort();
    std::int32_t GetState() const;
    std::uint32_t GetReturnDWord() const;

private:
    AngelScript::asIScriptContext* context_;
};
