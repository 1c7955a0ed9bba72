#pragma once

#include "script/ScriptMessage.h"
#include "script/ScriptModuleRecord.h"

#include <angelscript.h>

#include <memory>

// The script engine and the handler its compiler messages go to. The holder
// does not release the engine: its maker does.
struct ScriptEngineHolder
{
    using MessageHandler = void (*)(const ScriptMessage* message, void* parameter);

    // A new record of the engine's module of that name (asEGMFlags).
    std::unique_ptr<ScriptModuleRecord> GetModule(const char* name, std::uint32_t flag) const;

    AngelScript::asIScriptEngine* engine = nullptr;
    MessageHandler messageHandler = nullptr;
};

// The engine's message as the engine's own texts copied into a record.
ScriptMessage ToScriptMessage(const AngelScript::asSMessageInfo& message);
