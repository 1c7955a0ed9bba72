/*
 * Starts a script module on the caller's builder and has that builder answer an include with an
 * error.
 */
#include "script/ScriptModuleStart.h"

#include <string>

using namespace AngelScript;

namespace
{
    int RefuseInclude(const char* include, const char* from, CScriptBuilder* builder, void*)
    {
        const std::string text = std::string("Script includes are not allowed: '") + include + "'";
        builder->GetEngine()->WriteMessage(from, 0, 0, asMSGTYPE_ERROR, text.c_str());
        return asNOT_SUPPORTED;
    }
}

std::int32_t StartScriptModule(CScriptBuilder& builder, asIScriptEngine* engine, const char* name)
{
    if (!engine)
        return asINVALID_ARG;
    const std::int32_t started = builder.StartNewModule(engine, name);
    // Includes are resolved while sections are added, so the callback must be set before the
    // caller adds any.
    builder.SetIncludeCallback(RefuseInclude, nullptr);
    return started;
}
