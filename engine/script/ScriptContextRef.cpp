/*
 * Forwards to a borrowed context and answers a fixed value when the ref is empty.
 */
#include "script/ScriptContextRef.h"

using namespace AngelScript;

std::int32_t ScriptContextRef::Prepare(const ScriptFunctionRef& function)
{
    // A missing context and a missing function give the same code.
    return context_ && function.Get() ? context_->Prepare(function.Get()) : asINVALID_ARG;
}

std::int32_t ScriptContextRef::SetArgDWord(std::uint32_t argument, std::uint32_t value)
{
    return context_ ? context_->SetArgDWord(argument, value) : asINVALID_ARG;
}

std::int32_t ScriptContextRef::Execute()
{
    return context_ ? context_->Execute() : asINVALID_ARG;
}

std::int32_t ScriptContextRef::Abort()
{
    return context_ ? context_->Abort() : asINVALID_ARG;
}

std::int32_t ScriptContextRef::GetState() const
{
    return context_ ? context_->GetState() : asEXECUTION_UNINITIALIZED;
}

std::uint32_t ScriptContextRef::GetReturnDWord() const
{
    // A script result of 0 looks the same as a ref without a context.
    return context_ ? context_->GetReturnDWord() : 0;
}
