#pragma once

#include "script/ScriptMessage.h"

#include <angelscript.h>

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Compiles script sections in an engine of their own, configured from the
// script interface file (see WriteScriptInterface), without touching the
// script manager's engine. Section i is texts[i] named names[i] (unnamed
// when names is shorter). The compiler's messages, ending with
// "\nSCRIPT SUCCESSFULLY BUILT" or "Script failed to build".
std::vector<ScriptMessage> CheckScriptSections(const char* interfacePath, const std::vector<std::string>& texts,
                                               const std::vector<std::string>& names);
// The same with the interface description read from a stream; name is what
// the configuration messages call it.
std::vector<ScriptMessage> CheckScriptSections(std::istream& interfaceText, const char* name,
                                               const std::vector<std::string>& texts,
                                               const std::vector<std::string>& names);

// Builds the sections into the engine's module "build" and tells the
// engine's message callback how it went: 0 when built, -1 otherwise.
std::int32_t BuildScriptSections(AngelScript::asIScriptEngine* engine, const std::vector<std::string>& texts,
                                 const std::vector<std::string>& names);
