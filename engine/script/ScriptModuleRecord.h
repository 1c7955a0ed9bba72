#pragma once

#include <angelscript.h>

// The engine module a script unit was built into, shared by every copy of
// the unit. The engine owns the module.
struct ScriptModuleRecord
{
    AngelScript::asIScriptModule* module = nullptr;
};
