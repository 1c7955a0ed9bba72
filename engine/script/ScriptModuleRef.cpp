/*
 * Forwards questions about a script module to the engine, testing the held pointer on each call.
 */
#include "script/ScriptModuleRef.h"

const char* ScriptModuleRef::GetName() const
{
    return module_ ? module_->GetName() : "";
}

// -1 tells a missing module apart from one with 0 functions.
std::int32_t ScriptModuleRef::GetFunctionCount() const
{
    return module_ ? static_cast<std::int32_t>(module_->GetFunctionCount()) : -1;
}

ScriptFunctionRef ScriptModuleRef::GetFunctionByIndex(std::uint32_t index) const
{
    return ScriptFunctionRef(module_ ? module_->GetFunctionByIndex(index) : nullptr);
}

ScriptFunctionRef ScriptModuleRef::GetFunctionByDecl(const char* declaration) const
{
    return ScriptFunctionRef(module_ && declaration ? module_->GetFunctionByDecl(declaration) : nullptr);
}

std::int32_t ScriptModuleRef::GetGlobalVarCount() const
{
    return module_ ? static_cast<std::int32_t>(module_->GetGlobalVarCount()) : -1;
}

void ScriptModuleRef::Discard()
{
    // Copies of this ref keep the old pointer and must not be used after the discard.
    if (module_)
        module_->Discard();
    module_ = nullptr;
}
