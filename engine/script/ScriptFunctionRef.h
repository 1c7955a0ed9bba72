#pragma once

#include <angelscript.h>

#include <cstdint>

// One engine function, held by pointer: the engine owns it. Each operation
// forwards to the function; a ref without a function answers -1, "" or
// null.
class ScriptFunctionRef
{
public:
    explicit ScriptFunctionRef(AngelScript::asIScriptFunction* function = nullptr) : function_(function) {}

    AngelScript::asIScriptFunction* Get() const { return function_; }

    std::int32_t GetId() const;
    const char* GetName() const;
    // With its parameter names, without its namespace.
    const char* GetDeclaration() const;
    std::int32_t GetParamCount() const;
    std::int32_t GetReturnTypeId() const;
    void* GetUserData() const;
    // The user data it had before.
    void* SetUserData(void* data);

private:
    AngelScript::asIScriptFunction* function_;
};
