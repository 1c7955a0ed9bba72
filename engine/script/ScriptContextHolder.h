#pragma once

#include <angelscript.h>

#include <cstdint>

// One execution context of the script manager's engine, made with the
// holder and released with it.
class ScriptContextHolder
{
public:
    ScriptContextHolder();
    ~ScriptContextHolder();
    ScriptContextHolder(const ScriptContextHolder&) = delete;
    ScriptContextHolder& operator=(const ScriptContextHolder&) = delete;

    AngelScript::asIScriptContext* GetContext() const { return context_; }

    // Prepares the context to run the engine function of that id.
    std::int32_t Prepare(std::int32_t functionId);
    // Runs the prepared function, or goes on after a suspension.
    std::int32_t Execute();

private:
    AngelScript::asIScriptContext* context_ = nullptr;
};
