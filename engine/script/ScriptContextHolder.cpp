/*
 * Wraps one execution context of the script manager's engine and forwards calls to it. A holder
 * made while there is no engine has no context for its whole life, and each call then answers a
 * fixed fallback instead of failing. The usual path is Prepare, then Execute, repeated after a
 * suspension; the stack and variable queries are for looking at a context that has stopped.
 */
#include "script/ScriptContextHolder.h"

#include "script/ScriptDebugger.h"
#include "script/ScriptEngineHolder.h"
#include "script/ScriptManager.h"
#include "script/ScriptUnit.h"

using namespace AngelScript;

namespace
{
    // What a holder without a context answers.
    constexpr std::int32_t kNoContext = asERROR;
}

// The script manager and its engine holder have to exist by now; only the engine itself may be
// missing.
ScriptContextHolder::ScriptContextHolder()
{
    if (asIScriptEngine* engine = GetScriptManager()->GetEngineHolder()->engine)
        context_ = engine->CreateContext();
}

ScriptContextHolder::~ScriptContextHolder()
{
    // Gives up the reference that CreateContext returned. Pointers handed out by GetContext carry
    // no reference of their own.
    if (context_)
        context_->Release();
}

std::int32_t ScriptContextHolder::Prepare(std::int32_t functionId)
{
    if (!context_)
        return kNoContext;
    // An unknown id makes the engine return a null function, which the context refuses with a
    // negative code.
    return context_->Prepare(context_->GetEngine()->GetFunctionById(functionId));
}

std::int32_t ScriptContextHolder::Execute()
{
    // Execution states start at 0 for finished, so the negative fallback cannot be mistaken for
    // one.
    return context_ ? context_->Execute() : kNoContext;
}

std::int32_t ScriptContextHolder::AttachDebugger()
{
    if (!context_)
        return kNoContext;
    // Replaces a line callback set on this context before. The debugger's state is global, so
    // attached contexts share one step request and one set of breakpoints.
    return context_->SetLineCallback(asFUNCTION(ScriptDebugLineCallback), nullptr, asCALL_CDECL);
}

std::int32_t AttachScriptDebugger(ScriptContextHolder& holder)
{
    return holder.AttachDebugger();
}

std::int32_t ScriptContextHolder::Suspend()
{
    return context_ ? context_->Suspend() : kNoContext;
}

std::int32_t ScriptContextHolder::GetState() const
{
    return context_ ? context_->GetState() : asEXECUTION_UNINITIALIZED;
}

std::int32_t ScriptContextHolder::GetExceptionLineNumber(std::int32_t* column, const char** section) const
{
    // Without a context, column and section keep what the caller had in them, so check the result
    // before reading either.
    return context_ ? context_->GetExceptionLineNumber(column, section) : kNoContext;
}

std::int32_t ScriptContextHolder::GetCallstackSize() const
{
    return context_ ? static_cast<std::int32_t>(context_->GetCallstackSize()) : 0;
}

std::int32_t ScriptContextHolder::GetLineNumber(std::uint32_t stackLevel, std::int32_t* column,
                                                const char** section) const
{
    return context_ ? context_->GetLineNumber(stackLevel, column, section) : kNoContext;
}

std::int32_t ScriptContextHolder::GetVarCount(std::uint32_t stackLevel) const
{
    // The fallback is negative, so a signed loop up to the count runs zero times.
    return context_ ? context_->GetVarCount(stackLevel) : kNoContext;
}

const char* ScriptContextHolder::GetVarName(std::uint32_t varIndex, std::uint32_t stackLevel) const
{
    return context_ ? context_->GetVarName(varIndex, stackLevel) : nullptr;
}

const char* ScriptContextHolder::GetVarDeclaration(std::uint32_t varIndex, std::uint32_t stackLevel) const
{
    return context_ ? context_->GetVarDeclaration(varIndex, stackLevel) : nullptr;
}

std::int32_t ScriptContextHolder::GetVarTypeId(std::uint32_t varIndex, std::uint32_t stackLevel) const
{
    return context_ ? context_->GetVarTypeId(varIndex, stackLevel) : kNoContext;
}

std::int32_t ScriptContextHolder::GetThisTypeId(std::uint32_t stackLevel) const
{
    return context_ ? context_->GetThisTypeId(stackLevel) : 0;
}

void* ScriptContextHolder::GetVarAddress(std::uint32_t varIndex, std::uint32_t stackLevel) const
{
    // The address belongs to the running script function's frame and must not be used after the
    // context moves on.
    return context_ ? context_->GetAddressOfVar(varIndex, stackLevel) : nullptr;
}

void* ScriptContextHolder::GetThisPointer(std::uint32_t stackLevel) const
{
    return context_ ? context_->GetThisPointer(stackLevel) : nullptr;
}

std::unique_ptr<ScriptEngineHolder> ScriptContextHolder::GetEngineHolder() const
{
    // The caller gets a holder even without a context, so it is the engine inside that needs the
    // null check.
    auto holder = std::make_unique<ScriptEngineHolder>();
    if (context_)
        holder->engine = context_->GetEngine();
    return holder;
}

std::unique_ptr<ScriptUnit> ScriptContextHolder::GetFunctionUnit(std::uint32_t stackLevel) const
{
    auto unit = std::make_unique<ScriptUnit>();
    if (context_)
        unit->SetFunction(context_->GetFunction(stackLevel));
    return unit;
}
