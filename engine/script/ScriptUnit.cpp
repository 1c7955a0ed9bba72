/*
 * Runs one script function by its engine id in a context that belongs to this unit alone, while
 * copies share the module record and the graph. Run needs the function id to be set first; until
 * then it is -1.
 */
#include "script/ScriptUnit.h"

#include "script/blocks/BlockGraph.h"

ScriptUnit::ScriptUnit()
    : context_(std::make_unique<ScriptContextHolder>()), module_(std::make_shared<ScriptModuleRecord>())
{
}

ScriptUnit::ScriptUnit(const ScriptUnit& other)
    : function_(other.function_), kind_(other.kind_), filePath_(other.filePath_), hasFilePath_(other.hasFilePath_),
      built_(other.built_), functionId_(other.functionId_), registeredName_(other.registeredName_),
      context_(std::make_unique<ScriptContextHolder>()), module_(other.module_), graph_(other.graph_)
{
}

ScriptUnit::~ScriptUnit() = default;

const char* ScriptUnit::GetName() const
{
    return function_ ? function_->GetName() : registeredName_.c_str();
}

const char* ScriptUnit::GetObjectName() const
{
    const char* name = function_ ? function_->GetObjectName() : nullptr;
    return name ? name : "";
}

void ScriptUnit::SetFileName(const char* path)
{
    hasFilePath_ = path != nullptr;
    filePath_ = path ? path : "";
}

std::int32_t ScriptUnit::Run()
{
    // A negative result ends the run here: Execute is skipped and the caller gets the
    // preparation's code.
    const std::int32_t prepared = context_->Prepare(functionId_);
    if (prepared < 0)
        return prepared;
    return context_->Execute();
}
