/*
 * Puts the engine's module lookups and compiler messages into the program's own records.
 */
#include "script/ScriptEngineHolder.h"

std::unique_ptr<ScriptModuleRecord> ScriptEngineHolder::GetModule(const char* name, std::uint32_t flag) const
{
    auto record = std::make_unique<ScriptModuleRecord>();
    // Without an engine the record still comes back, just without a looked-up module: the returned
    // pointer itself is never null.
    if (engine)
        record->module = engine->GetModule(name, static_cast<AngelScript::asEGMFlags>(flag));
    return record;
}

ScriptMessage ToScriptMessage(const AngelScript::asSMessageInfo& message)
{
    ScriptMessage record;
    record.section.AssignCString(message.section);
    record.row = message.row;
    record.column = message.col;
    record.type = message.type;
    record.text.AssignCString(message.message);
    return record;
}
