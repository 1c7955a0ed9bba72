/*
 * Forwards one script type's registrations to the checked layer and folds each result into a flag
 * that stays false after the first refusal, while later calls still go through.
 */
#include "script/blocks/BlockScriptRegistrar.h"

#include "script/ScriptRegistration.h"

using namespace AngelScript;

// Comes before the behaviours and methods, since AngelScript attaches those to a type it already
// knows.
void BlockScriptRegistrar::Type(std::int32_t byteSize, std::uint32_t flags)
{
    Check(ScriptRegisterObjectType(typeName_, byteSize, flags));
}

void BlockScriptRegistrar::Behaviour(asEBehaviours behaviour, const char* declaration, const asSFuncPtr& function)
{
    Check(ScriptRegisterObjectBehaviour(typeName_, behaviour, declaration, function, asCALL_CDECL_OBJLAST));
}

void BlockScriptRegistrar::GenericBehaviour(asEBehaviours behaviour, const char* declaration,
                                            const asSFuncPtr& function)
{
    Check(ScriptRegisterRawBehaviour(typeName_, behaviour, declaration, function, asCALL_GENERIC));
}

void BlockScriptRegistrar::Method(const char* declaration, const asSFuncPtr& function)
{
    Check(ScriptRegisterObjectMethod(typeName_, declaration, function, asCALL_CDECL_OBJLAST));
}

void SetBlockScriptException(const char* text)
{
    // SetException only marks the context; the native goes on running and has to return by itself.
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException(text);
}
