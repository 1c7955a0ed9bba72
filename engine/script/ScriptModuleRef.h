#pragma once

#include "script/ScriptFunctionRef.h"

#include <angelscript.h>

#include <cstdint>

// One engine module, held by pointer: the engine owns it. Each operation
// forwards to the module; a ref without a module answers -1, "" or an empty
// function ref.
class ScriptModuleRef
{
public:
    explicit ScriptModuleRef(AngelScript::asIScriptModule* module = nullptr) : module_(module) {}

    AngelScript::asIScriptModule* Get() const { return module_; }

    const char* GetName() const;
    std::int32_t GetFunctionCount() const;
    // Empty for an index past the functions.
    ScriptFunctionRef GetFunctionByIndex(std::uint32_t index) const;
    // Empty when no function has that declaration.
    ScriptFunctionRef GetFunctionByDecl(const char* declaration) const;
    std::int32_t GetGlobalVarCount() const;
    // The engine drops the module; the ref holds nothing afterwards.
    void Discard();

private:
    AngelScript::asIScriptModule* module_;
};
