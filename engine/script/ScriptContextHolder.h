#pragma once

#include <angelscript.h>

#include <cstdint>
#include <memory>

struct ScriptEngineHolder;
class ScriptUnit;

// One execution context of the script manager's engine, made with the
// holder and released with it. Stack level 0 is the current function.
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
    // Stops before each line that a step request or a breakpoint asks for.
    std::int32_t AttachDebugger();

    std::int32_t Suspend();
    std::int32_t GetState() const;
    std::int32_t GetExceptionLineNumber(std::int32_t* column, const char** section) const;
    std::int32_t GetCallstackSize() const;
    std::int32_t GetLineNumber(std::uint32_t stackLevel, std::int32_t* column, const char** section) const;
    std::int32_t GetVarCount(std::uint32_t stackLevel) const;
    const char* GetVarName(std::uint32_t varIndex, std::uint32_t stackLevel) const;
    const char* GetVarDeclaration(std::uint32_t varIndex, std::uint32_t stackLevel) const;
    std::int32_t GetVarTypeId(std::uint32_t varIndex, std::uint32_t stackLevel) const;
    std::int32_t GetThisTypeId(std::uint32_t stackLevel) const;
    void* GetVarAddress(std::uint32_t varIndex, std::uint32_t stackLevel) const;
    void* GetThisPointer(std::uint32_t stackLevel) const;
    // A holder of the context's engine that does not release it.
    std::unique_ptr<ScriptEngineHolder> GetEngineHolder() const;
    // A unit of the function running at that level; one without a function
    // when nothing runs there.
    std::unique_ptr<ScriptUnit> GetFunctionUnit(std::uint32_t stackLevel) const;

private:
    AngelScript::asIScriptContext* context_ = nullptr;
};

// The same as holder.AttachDebugger().
std::int32_t AttachScriptDebugger(ScriptContextHolder& holder);
