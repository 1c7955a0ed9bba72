#include "script/ScriptContextHolder.h"

#include "script/ScriptManager.h"

using namespace AngelScript;

namespace
{
    // What a holder without a context answers.
    constexpr std::int32_t kNoContext = asERROR;
}

ScriptContextHolder::ScriptContextHolder()
{
    if (asIScriptEngine* engine = GetScriptManager()->GetEngineHolder()->engine)
        context_ = engine->CreateContext();
}

ScriptContextHolder::~ScriptContextHolder()
{
    if (context_)
        context_->Release();
}

std::int32_t ScriptContextHolder::Prepare(std::int32_t functionId)
{
    if (!context_)
        return kNoContext;
    return context_->Prepare(context_->GetEngine()->GetFunctionById(functionId));
}

std::int32_t ScriptContextHolder::Execute()
{
    return context_ ? context_->Execute() : kNoContext;
}
