/*
 * Tests the held pointer before forwarding, so an empty ref never reaches the engine.
 */
#include "script/ScriptFunctionRef.h"

std::int32_t ScriptFunctionRef::GetId() const
{
    return function_ ? function_->GetId() : -1;
}

const char* ScriptFunctionRef::GetName() const
{
    return function_ ? function_->GetName() : "";
}

const char* ScriptFunctionRef::GetDeclaration() const
{
    // The flags are object name on, namespace off, parameter names on.
    return function_ ? function_->GetDeclaration(true, false, true) : "";
}

std::int32_t ScriptFunctionRef::GetParamCount() const
{
    // The -1 differs from the 0 of a function that takes no parameters.
    return function_ ? static_cast<std::int32_t>(function_->GetParamCount()) : -1;
}

std::int32_t ScriptFunctionRef::GetReturnTypeId() const
{
    return function_ ? function_->GetReturnTypeId() : -1;
}

void* ScriptFunctionRef::GetUserData() const
{
    return function_ ? function_->GetUserData() : nullptr;
}

void* ScriptFunctionRef::SetUserData(void* data)
{
    return function_ ? function_->SetUserData(data) : nullptr;
}
