/*
 * Creates script globals and loads block graphs for the manager. The typed AddGlobal calls differ
 * only in the type name they pass to AddGlobal, which wraps the value block in a Variable node,
 * keeps the node and registers a property at the block's address. FindGlobalNode later searches
 * those kept nodes. Graph units take another path: the graph is loaded once, its root is compiled,
 * and the unit receives the function id.
 */
#include "script/ScriptManager.h"

#include "core/NameHash.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Variable.h"

#include <cctype>
#include <cstring>
#include <string>

using namespace AngelScript;

namespace
{
    // Passed for both coordinates, so the global nodes all start at the same spot.
    constexpr float kGlobalNodePosition = 200.0f;
    constexpr float kGlobalNodeHeight = 60.0f;
    constexpr std::uint32_t kGlobalNodeColour = 0xFFFF9100;

    // True for names such as "_hp2"; "2hp", an empty name and null fail. The casts matter because
    // the character tests are undefined for negative char values.
    bool IsScriptIdentifier(const char* name)
    {
        if (!name || !(std::isalpha(static_cast<unsigned char>(*name)) || *name == '_'))
            return false;
        for (const char* c = name; *c; ++c)
            if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
                return false;
        return true;
    }
}

void ScriptManager::LoadGlobals()
{
    // Graphs that show the old globals keep pointing at them.
    if (globalsUnit_)
        retiredGlobals_.push_back(std::move(globalsUnit_));
    // The new unit is in place before its graph loads, so GetGlobalsUnit already answers with it
    // during the load.
    globalsUnit_ = std::make_unique<ScriptUnit>();
    globalsUnit_->SetFileName(kGlobalsPath);
    auto graph = std::make_shared<BlockGraph>("Globals", false);
    globalsUnit_->SetGraph(graph);
    graph->Load(kGlobalsPath);
}

std::int32_t ScriptManager::AddGlobalFloat(std::unique_ptr<Block> value, const char* name)
{
    return AddGlobal(std::move(value), name, "Float");
}

std::int32_t ScriptManager::AddGlobalInteger(std::unique_ptr<Block> value, const char* name)
{
    return AddGlobal(std::move(value), name, "Integer");
}

std::int32_t ScriptManager::AddGlobalVector(std::unique_ptr<Block> value, const char* name)
{
    return AddGlobal(std::move(value), name, "Vector");
}

std::int32_t ScriptManager::AddGlobalMatrix(std::unique_ptr<Block> value, const char* name)
{
    return AddGlobal(std::move(value), name, "Matrix");
}

std::int32_t ScriptManager::AddGlobalText(std::unique_ptr<Block> value, const char* name)
{
    return AddGlobal(std::move(value), name, "Text");
}

std::int32_t ScriptManager::AddGlobal(std::unique_ptr<Block> value, const char* name, const char* typeName)
{
    asIScriptEngine* engine = engineHolder_->engine;
    if (!value || !name || !engine)
        return 0;
    auto node = GetBlockFactory()->CreateVisualNode(name, BlockKindGuid(BlockKind::Variable), kGlobalNodePosition,
                                                    kGlobalNodePosition, BlockVisualNode::kDefaultZ,
                                                    kGlobalNodeHeight, kGlobalNodeColour, nullptr);
    auto& variable = static_cast<Block_Variable&>(*node->GetBlock());
    variable.SetGlobalMissing(true);
    // The address is taken now because SetBase receives the owning pointer by reference and may
    // empty it, while the name and the property still need the block.
    Block* block = value.get();
    block->SetName(name);
    if (variable.SetBase(value) != 1)
        return 0;
    globalNodes_.push_back(std::move(node));
    // A refused property would spoil the engine: only fresh identifiers.
    if (IsScriptIdentifier(name) && engine->GetGlobalPropertyIndexByName(name) < 0)
    {
        // Type "Float" and name "speed" give "Float speed". The engine stores only the block's
        // address, which is why the node is kept in globalNodes_ first.
        const std::string declaration = std::string(typeName) + " " + name;
        engine->RegisterGlobalProperty(declaration.c_str(), block);
    }
    return 0;
}

BlockVisualNode* ScriptManager::FindGlobalNode(const char* name) const
{
    if (!name)
        return nullptr;
    const String wanted(name);
    for (const auto& node : globalNodes_)
    {
        Block* variable = node->GetBlock();
        // A variable that is its own base is passed over; the name compared is the base block's.
        if (variable->GetBase() != variable && variable->GetBase()->GetName() == wanted)
            return node.get();
    }
    return nullptr;
}

void ScriptManager::LoadBlockGraphUnit(ScriptUnit& unit)
{
    // The engine's function of a loaded graph runs that graph's blocks for
    // as long as the engine lives: it is never replaced.
    if (unit.GetGraph())
        return;
    auto graph = std::make_shared<BlockGraph>(unit.GetName(), false);
    // Set before loading, so the check above also ends later calls for a graph that got no root or
    // did not compile.
    unit.SetGraph(graph);
    if (const char* path = unit.GetFileName())
        graph->Load(path);
    BlockVisualNode* root = graph->GetRoot();
    if (!root)
        return;
    // Each graph's "call" lives in a namespace named after its unit, so
    // graphs of the same signature stand side by side.
    const std::int32_t id = static_cast<Block_EntryPoint*>(root->GetBlock())->CompileToScript(unit.GetName());
    if (id < 0)
        return;
    unit.SetFunctionId(id);
    unit.SetBuilt(true);
}
