#pragma once

#include "script/ScriptContextHolder.h"
#include "script/ScriptModuleRecord.h"

#include <angelscript.h>

#include <cstdint>
#include <memory>
#include <string>

// One script function of the script manager: built from a script file, or
// recorded for a registered native. Copies share the function, its id and
// the module record, and each runs in a context of its own.
class BlockGraph;

class ScriptUnit
{
public:
    static constexpr std::int32_t kBlockGraph = 1;
    static constexpr std::int32_t kScriptFile = 0;

    ScriptUnit();
    ScriptUnit(const ScriptUnit& other);
    ScriptUnit& operator=(const ScriptUnit&) = delete;
    ~ScriptUnit();

    // The function's name, else the name the unit was registered under.
    const char* GetName() const;
    // "" without a function or for a global function.
    const char* GetObjectName() const;
    void SetRegisteredName(const char* name) { registeredName_ = name ? name : ""; }

    AngelScript::asIScriptFunction* GetFunction() const { return function_; }
    void SetFunction(AngelScript::asIScriptFunction* function) { function_ = function; }
    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    // Null until a path is set; the unit keeps its own copy.
    const char* GetFileName() const { return hasFilePath_ ? filePath_.c_str() : nullptr; }
    void SetFileName(const char* path);
    std::int32_t GetFunctionId() const { return functionId_; }
    std::int32_t SetFunctionId(std::int32_t id) { return functionId_ = id; }
    bool IsBuilt() const { return built_; }
    void SetBuilt(bool built) { built_ = built; }
    ScriptModuleRecord* GetModuleRecord() const { return module_.get(); }
    ScriptContextHolder* GetContextHolder() const { return context_.get(); }
    // The graph of a block-graph unit, shared by its copies; null for others.
    BlockGraph* GetGraph() const { return graph_.get(); }
    void SetGraph(std::shared_ptr<BlockGraph> graph) { graph_ = std::move(graph); }

    // Prepares the unit's context with its function id and runs it: the
    // engine's execution result, or the negative result of the preparation.
    std::int32_t Run();

private:
    AngelScript::asIScriptFunction* function_ = nullptr;
    std::int32_t kind_ = kBlockGraph;
    std::string filePath_;
    bool hasFilePath_ = false;
    bool built_ = false;
    std::int32_t functionId_ = -1;
    std::string registeredName_;
    std::unique_ptr<ScriptContextHolder> context_;
    std::shared_ptr<ScriptModuleRecord> module_;
    std::shared_ptr<BlockGraph> graph_;
};
