/*
 * Runs the program's script engine and the table of units built on it. The constructor routes
 * memory, creates the engine, sets its properties and registers the basic types. Units are then
 * stored by name hash, built from a script file or a block graph, and handed out as copies, while
 * ExecuteString compiles and runs loose code in a module of its own. Engine messages return
 * through a static callback that finds the manager by the global pointer, which the free functions
 * at the end set and clear.
 */
#include "script/ScriptManager.h"

#include "core/MemoryManager.h"
#include "core/LibAllocators.h"
#include "core/NameHash.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "script/ScriptModuleStart.h"
#include "script/ScriptTextGuard.h"
#include "script/ScriptVectorType.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockVisualNode.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptstdstring.h>

#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace AngelScript;

namespace
{
    // Null before first use, while the first manager is being constructed, and from the start of
    // its destruction.
    ScriptManager* g_scriptManager = nullptr;

    // Deletes a manager still alive at exit.
    struct ScriptManagerExitHolder
    {
        // Does nothing after an earlier teardown, which leaves the pointer null.
        ~ScriptManagerExitHolder() { DestroyScriptManager(); }
    } s_scriptManagerExitHolder;

    // Negative results are the engine's error codes. They are only printed, so construction goes
    // on after a refusal.
    void ReportRefused(const char* what, int result)
    {
        if (result < 0)
            std::fprintf(stderr, "Script engine refused %s: %d\n", what, result);
    }

    // The whole file, or false when it cannot be opened or read.
    bool ReadScriptFile(const char* path, std::vector<char>& bytes)
    {
        if (!path)
            return false;
        std::unique_ptr<Stream> stream;
        std::int32_t format = PT_NOTNEEDED;
        if (!GetResourceManager().Open(String(path), OpenMode::kRead, stream, format))
            return false;
        const std::uint64_t size = stream->Size();
        // The read takes a 32-bit length. Without this check a file of 4294967296 bytes would be
        // cast to length 0 and pass as empty.
        if (size >= std::numeric_limits<std::uint32_t>::max())
            return false;
        bytes.resize(static_cast<std::size_t>(size));
        const auto length = static_cast<std::uint32_t>(size);
        // An empty file counts as read without asking the stream; a read shorter than the file
        // counts as a failure.
        const bool read = length == 0 || stream->Read(bytes.data(), length) == length;
        stream->Close();
        return read;
    }
}

void UseEngineHeapForScripts()
{
    // Memory must be freed by the pair that allocated it, so changing the functions while an
    // engine lives would mix two heaps.
    asSetGlobalMemoryFunctions(LibMalloc, LibFree);
}

ScriptManager::ScriptManager() : engineHolder_(std::make_unique<ScriptEngineHolder>())
{
    UseEngineHeapForScripts();
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    engineHolder_->engine = engine;
    if (!engine)
    {
        std::fputs("Script engine could not be created\n", stderr);
        return;
    }
    ReportRefused("unsafe references", engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1));
    // Objects that refer to each other in a cycle now stay until a collection is asked for or the
    // engine goes.
    ReportRefused("manual garbage collection", engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0));
    // While GetScriptManager is still constructing the first manager, the callback finds none and
    // drops the message; refusals reported here still reach stderr.
    ReportRefused("the message callback", InstallMessageCallback());
    RegisterStdString(engine);
    RegisterVectorType("vector_int", "int", engine);
    RegisterVectorType("vector_float", "float", engine);
}

ScriptManager::~ScriptManager()
{
    // The units' contexts go first; each holds a reference to the engine.
    units_.clear();
    globalsUnit_.reset();
    retiredGlobals_.clear();
    // The array's type belongs to the engine, so this reference goes before the engine's.
    if (testArray_)
        testArray_->Release();
    // The global nodes are not cleared above: as members they outlive this body, so the blocks
    // that the engine's properties point at are still there during this release.
    if (engineHolder_->engine)
        engineHolder_->engine->Release();
    engineHolder_.reset();
}

std::int32_t ScriptManager::InstallMessageCallback()
{
    asIScriptEngine* engine = engineHolder_->engine;
    if (!engine)
        return asERROR;
    // The null parameter registered here is what a message handler later receives as its second
    // argument.
    return engine->SetMessageCallback(asFUNCTION(OnEngineMessage), nullptr, asCALL_CDECL);
}

std::unique_ptr<ScriptUnit> ScriptManager::CreateScriptUnit(const char* name, std::int32_t kind, const char* filePath)
{
    const std::uint64_t key = HashName64(name);
    // Tested before anything is made, because StoreUnit would delete the unit already under this
    // key.
    if (units_.count(key) != 0)
        return nullptr;
    auto unit = std::make_unique<ScriptUnit>();
    unit->SetRegisteredName(name);
    unit->SetKind(kind);
    unit->SetFileName(filePath);
    return std::make_unique<ScriptUnit>(StoreUnit(key, std::move(unit)));
}

std::unique_ptr<ScriptUnit> ScriptManager::LoadScriptUnit(ScriptUnit& unit)
{
    const auto stored = units_.find(HashName64(unit.GetName()));
    if (stored == units_.end())
        return nullptr;
    if (unit.GetKind() == ScriptUnit::kBlockGraph)
    {
        // The registered unit keeps the graph its function runs.
        LoadBlockGraphUnit(*stored->second);
        return std::make_unique<ScriptUnit>(*stored->second);
    }
    if (BuildScriptFile(unit) != 1)
        return nullptr;
    return std::make_unique<ScriptUnit>(unit);
}

const ScriptUnit* ScriptManager::GetUnitAt(std::size_t index) const
{
    if (index >= units_.size())
        return nullptr;
    // Map iterators move one step at a time, so the cost grows with the index.
    return std::next(units_.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

std::int32_t ScriptManager::AddScriptUnit(const char* name, std::int32_t kind, const char* filePath)
{
    if (std::unique_ptr<ScriptUnit> unit = CreateScriptUnit(name, kind, filePath))
        LoadScriptUnit(*unit);
    return 0;
}

std::int32_t ScriptManager::BuildScriptFile(ScriptUnit& unit)
{
    asIScriptEngine* engine = engineHolder_->engine;
    const char* name = unit.GetName();
    CScriptBuilder builder;
    const std::int32_t started = StartScriptModule(builder, engine, name);
    if (started < 0)
        return started;
    std::vector<char> bytes;
    if (!ReadScriptFile(unit.GetFileName(), bytes))
        return -1;
    // The check runs before the builder sees the text. A problem is reported like a compile error,
    // at its row and column in the file.
    if (const ScriptTextGuard::Problem problem = ScriptTextGuard(*engine).Find(bytes.data(), bytes.size());
        problem.text)
    {
        engine->WriteMessage(unit.GetFileName(), problem.row, problem.column, asMSGTYPE_ERROR, problem.text);
        return asINVALID_DECLARATION;
    }
    // An empty file has no buffer, and the builder reads a null text as a
    // terminated one.
    const char* text = bytes.empty() ? "" : bytes.data();
    const std::int32_t added = builder.AddSectionFromMemory("", text, static_cast<unsigned int>(bytes.size()));
    if (added < 0)
        return added;
    const std::int32_t built = builder.BuildModule();
    if (built < 0)
        return built;
    asIScriptModule* module = engine->GetModule(name, asGM_ONLY_IF_EXISTS);
    // A script without functions has nothing a unit could run.
    if (!module || module->GetFunctionCount() == 0)
        return asNO_FUNCTION;
    // The unit is written only from here on, after the last step that can fail.
    unit.GetModuleRecord()->module = module;
    // The unit runs the function at index 0, whatever its name.
    unit.SetFunctionId(module->GetFunctionByIndex(0)->GetId());
    unit.SetBuilt(true);
    return 1;
}

std::int32_t ScriptManager::ExecuteString(const char* code)
{
    asIScriptEngine* engine = engineHolder_->engine;
    // Puts the manager's callback back in case another one was set on the engine since.
    InstallMessageCallback();
    CScriptBuilder builder;
    std::int32_t result = StartScriptModule(builder, engine, kExecuteModule);
    if (result < 0)
    {
        std::printf("Unrecoverable error while starting a new module.\n");
        return result;
    }
    // Code "int a = 1;" becomes "void main() { int a = 1; }", and null gives an empty body. The
    // prefix adds no line break, so rows match the caller's code, but columns in the first row are
    // 14 higher.
    const std::string text = std::string("void main() { ") + (code ? code : "") + " }";
    if (const char* problem = ScriptTextGuard(*engine).FindProblem(text.c_str(), text.size()))
    {
        engine->WriteMessage("", 0, 0, asMSGTYPE_ERROR, problem);
        result = asINVALID_DECLARATION;
    }
    else
        result = builder.AddSectionFromMemory("", text.c_str(), static_cast<unsigned int>(text.size()));
    if (result >= 0)
        result = builder.BuildModule();
    // A refused text, a refused section and a failed build all end here with their negative code.
    if (result < 0)
    {
        std::printf("Please correct the errors in the script and try again.\n");
        return result;
    }
    asIScriptFunction* main = engine->GetModule(kExecuteModule)->GetFunctionByDecl("void main()");
    if (!main)
    {
        std::printf("The script must have the function 'void main()'. Please add it and try again.\n");
        return result;
    }
    asIScriptContext* context = engine->CreateContext();
    context->Prepare(main);
    // A script exception is not a negative result: it returns asEXECUTION_EXCEPTION, 3, while a
    // normal end returns asEXECUTION_FINISHED, 0.
    const std::int32_t executed = context->Execute();
    if (executed == asEXECUTION_EXCEPTION)
        std::printf("An exception '%s' occurred. Please correct the code and try again.\n",
                    context->GetExceptionString());
    // Released only after the printing above, since the exception text belongs to the context.
    context->Release();
    return executed;
}

ScriptUnit& ScriptManager::StoreUnit(std::uint64_t key, std::unique_ptr<ScriptUnit> unit)
{
    // A new key gets an empty slot. For a used one the assignment deletes the old unit, so
    // pointers that FindUnit or GetUnitAt gave for it become invalid; other units do not move.
    std::unique_ptr<ScriptUnit>& slot = units_[key];
    slot = std::move(unit);
    return *slot;
}

const ScriptUnit* ScriptManager::FindUnit(std::uint64_t key) const
{
    const auto found = units_.find(key);
    return found != units_.end() ? found->second.get() : nullptr;
}

void ScriptManager::OnEngineMessage(const asSMessageInfo* message, void* parameter)
{
    // GetScriptManager would make a new manager for a message that arrives during construction or
    // teardown; this call never does.
    const ScriptManager* manager = ExistingScriptManager();
    if (!manager || !manager->engineHolder_ || !manager->engineHolder_->messageHandler || !message)
        return;
    // The record is a local, so the pointer given to the handler is valid only during the call.
    const ScriptMessage record = ToScriptMessage(*message);
    manager->engineHolder_->messageHandler(&record, parameter);
}

ScriptManager* GetScriptManager()
{
    if (!g_scriptManager)
    {
        auto* made = new ScriptManager;
        // Something its construction called may have made one already.
        delete g_scriptManager;
        g_scriptManager = made;
    }
    return g_scriptManager;
}

ScriptManager* ExistingScriptManager()
{
    return g_scriptManager;
}

void DestroyScriptManager()
{
    // Messages of the engine's release find no manager to route them to.
    ScriptManager* doomed = g_scriptManager;
    g_scriptManager = nullptr;
    delete doomed;
}
