#pragma once

#include "core/ListenerList.h"
#include "script/ScriptDeclaration.h"
#include "script/ScriptEngineHolder.h"
#include "script/ScriptUnit.h"

#include <angelscript.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The one script engine of the program, on the engine heap, with the
// standard string and the "vector_int" and "vector_float" types, and the
// table of script units by the 64-bit hash of their names. Its listeners
// hear the values scripts print. Main thread only.
class Block;
class BlockGraph;
namespace AngelScript
{
    class CScriptArray;
}
class BlockVisualNode;

class ScriptManager : public ListenerList
{
public:
    static constexpr const char* kExecuteModule = "MyModule";
    static constexpr const char* kGlobalsPath = "Scripts/globals.vs";

    ScriptManager();
    ~ScriptManager() override;

    ScriptEngineHolder* GetEngineHolder() const { return engineHolder_.get(); }
    // Null until the globals graph is loaded.
    ScriptUnit* GetGlobalsUnit() const { return globalsUnit_.get(); }
    // (Re)creates the globals unit with a fresh "Globals" graph loaded from
    // the globals file.
    void LoadGlobals();

    // The block types, "XMFLOAT4", "XMFLOAT4X4" and the "print" functions,
    // once per engine: the result of the last registration.
    std::int32_t RegisterMathTypes();
    // Every block kind's script registration, value types before the kinds
    // that use them and Variable last; always true.
    static bool RegisterBlockTypes();

    // Script globals bound to a value block, which the manager keeps as long
    // as the engine: a Variable node with the block, named after the global,
    // as its base, and a global property "<Type> <name>" at the block. A
    // name that is no identifier or is taken gets no property. Always 0.
    std::int32_t AddGlobalFloat(std::unique_ptr<Block> value, const char* name);
    std::int32_t AddGlobalInteger(std::unique_ptr<Block> value, const char* name);
    std::int32_t AddGlobalVector(std::unique_ptr<Block> value, const char* name);
    std::int32_t AddGlobalMatrix(std::unique_ptr<Block> value, const char* name);
    std::int32_t AddGlobalText(std::unique_ptr<Block> value, const char* name);
    // The first global whose value block has exactly that name, or null.
    BlockVisualNode* FindGlobalNode(const char* name) const;

    // The script array add-on, "int rand()", "const int g_randMax" and the
    // array "g_resultsV" of 100,000 Vectors, once per manager: the last
    // registration's result.
    std::int32_t RegisterTestArray();
    // Visits every element of the test array once; the sum of their x.
    float ReadTestArray() const;

    // A caller-owned copy of a new unit registered under the name; null,
    // with nothing changed, when the name is taken.
    std::unique_ptr<ScriptUnit> CreateScriptUnit(const char* name, std::int32_t kind, const char* filePath);
    // Builds a registered unit of a script file: a caller-owned copy of it,
    // or null when it is not registered or does not build.
    std::unique_ptr<ScriptUnit> LoadScriptUnit(ScriptUnit& unit);
    // Registers and loads a unit, keeping neither copy; always 0.
    std::int32_t AddScriptUnit(const char* name, std::int32_t kind, const char* filePath);
    // 1 once built; -1 when the file cannot be opened; else the failed
    // step's negative code (asNO_FUNCTION for a script without functions).
    // A failure leaves the unit as it was.
    std::int32_t BuildScriptFile(ScriptUnit& unit);
    // Runs the code as the body of "void main()"; the execution result, or
    // the failed step's negative code. Reports on stdout.
    std::int32_t ExecuteString(const char* code);

    // Stores the unit under the key; a unit stored there before is deleted.
    ScriptUnit& StoreUnit(std::uint64_t key, std::unique_ptr<ScriptUnit> unit);
    // The registered unit of the key, or null.
    const ScriptUnit* FindUnit(std::uint64_t key) const;
    std::size_t GetUnitCount() const { return units_.size(); }
    // The registered units in key order; null past the last.
    const ScriptUnit* GetUnitAt(std::size_t index) const;

    // The engine's message callback: hands each message to the holder's
    // handler, if there is one.
    static void OnEngineMessage(const AngelScript::asSMessageInfo* message, void* parameter);
    // The offline check's message callback: appends to its message list.
    static void OnScriptMessage(const AngelScript::asSMessageInfo* message, void* parameter);
    // The statements of the text that look like declarations, in text order.
    std::vector<ScriptDeclaration> ScanDeclarations(const char* text, std::size_t length) const;

private:
    std::int32_t InstallMessageCallback();
    std::int32_t AddGlobal(std::unique_ptr<Block> value, const char* name, const char* typeName);
    // Loads the graph of a block-graph unit and compiles its entry point.
    void LoadBlockGraphUnit(ScriptUnit& unit);

    std::map<std::uint64_t, std::unique_ptr<ScriptUnit>> units_;
    // Global nodes, and the globals graphs a reload replaced, stay until the
    // engine is gone: its properties and other graphs' ghosts point at them.
    std::vector<std::unique_ptr<BlockVisualNode>> globalNodes_;
    std::vector<std::unique_ptr<ScriptUnit>> retiredGlobals_;
    AngelScript::CScriptArray* testArray_ = nullptr;
    std::unique_ptr<ScriptEngineHolder> engineHolder_;
    std::unique_ptr<ScriptUnit> globalsUnit_;
};

// Made on first use; deleted by the application's teardown or at exit.
ScriptManager* GetScriptManager();
// Null while none exists; never makes one.
ScriptManager* ExistingScriptManager();
void DestroyScriptManager();

// Routes every script engine's memory through the engine heap. Called
// before any engine is made.
void UseEngineHeapForScripts();
