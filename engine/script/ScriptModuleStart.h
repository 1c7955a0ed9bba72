#pragma once

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <cstdint>

// Starts a new module (replacing one of that name) on a builder that refuses
// "#include" lines: script text is outside input and names no file of the
// machine. The builder's result.
std::int32_t StartScriptModule(AngelScript::CScriptBuilder& builder, AngelScript::asIScriptEngine* engine,
                               const char* name);
