/*
 * Makes a block graph callable from script. Compiling builds a declaration from the entry point's
 * option and the graph's Argument nodes, registers one shared native function under it in a
 * namespace, and stores the entry point as that function's user data. A call goes the other way:
 * the handler gets the entry point from the user data, finds the graph through its visual node,
 * copies the arguments in, executes and returns the result. Options are read again on each call,
 * so they and the Argument nodes must still match the declaration that was registered.
 */
#include "script/blocks/BlockGraphScript.h"

#include "script/ScriptManager.h"
#include "script/ScriptRegistration.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Action.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_EngineCommand.h"
#include "script/blocks/Block_EngineInfo.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_For.h"
#include "script/blocks/Block_Foreach.h"
#include "script/blocks/Block_Function.h"
#include "script/blocks/Block_If.h"
#include "script/blocks/Block_IfElse.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_InputInfo.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Log.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_Object.h"
#include "script/blocks/Block_Selector.h"
#include "script/blocks/Block_Switch.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_Trigger.h"
#include "script/blocks/Block_Variable.h"
#include "script/blocks/Block_Vector.h"
#include "script/blocks/Block_While.h"

#include <cctype>
#include <cstring>

using namespace AngelScript;

namespace
{
    // How a graph reaches the block inside a script value of one script
    // type, and hands a block back as such a value.
    struct GraphScriptType
    {
        // Compared with the catalogue's script type name and also written into declarations, so it
        // must be spelt exactly as the type is registered with the engine.
        const char* name;
        Block* (*blockIn)(void* value);
        // Sets the call's return value from the block, or a fresh value
        // when the block is not of the type; null where the script type
        // cannot be returned by value.
        void (*returnBlock)(asIScriptGeneric* call, Block* block);
    };

    // The pointer arrives untyped, so nothing checks that it really holds a BlockScriptValue<T>.
    // Only the pairing of name and T in the table keeps this right.
    template <typename T>
    Block* GraphBlockIn(void* value)
    {
        return &BlockScriptValue<T>::Of(value);
    }

    template <typename T>
    void GraphReturnBlock(asIScriptGeneric* call, Block* block)
    {
        // A null block fails the cast as well and so yields a fresh value.
        if (auto* typed = dynamic_cast<T*>(block))
        {
            call->SetReturnObject(&BlockScriptValue<T>::View(*typed));
            return;
        }
        // A local is enough, because the engine copies an object returned by value while
        // SetReturnObject runs.
        BlockScriptValue<T> fresh;
        call->SetReturnObject(&fresh);
    }

    // The value kinds come back by copy; the others only go in by reference.
    constexpr GraphScriptType kGraphScriptTypes[] = {
        {"Float", GraphBlockIn<Block_Float>, GraphReturnBlock<Block_Float>},
        {"Integer", GraphBlockIn<Block_Integer>, GraphReturnBlock<Block_Integer>},
        {"Vector", GraphBlockIn<Block_Vector>, GraphReturnBlock<Block_Vector>},
        {"Matrix", GraphBlockIn<Block_Matrix>, GraphReturnBlock<Block_Matrix>},
        {"Text", GraphBlockIn<Block_Text>, nullptr},
        {"Container", GraphBlockIn<Block_Container>, nullptr},
        {"Argument", GraphBlockIn<Block_Argument>, nullptr},
        {"EntryPoint", GraphBlockIn<Block_EntryPoint>, nullptr},
        {"Function", GraphBlockIn<Block_Function>, nullptr},
        {"Variable", GraphBlockIn<Block_Variable>, nullptr},
        {"Action", GraphBlockIn<Block_Action>, nullptr},
        {"EngineCommand", GraphBlockIn<Block_EngineCommand>, nullptr},
        {"EngineInfo", GraphBlockIn<Block_EngineInfo>, nullptr},
        {"For", GraphBlockIn<Block_For>, nullptr},
        {"Foreach", GraphBlockIn<Block_Foreach>, nullptr},
        {"If", GraphBlockIn<Block_If>, nullptr},
        {"IfElse", GraphBlockIn<Block_IfElse>, nullptr},
        {"Input", GraphBlockIn<Block_Input>, nullptr},
        {"InputInfo", GraphBlockIn<Block_InputInfo>, nullptr},
        {"Log", GraphBlockIn<Block_Log>, nullptr},
        {"Object", GraphBlockIn<Block_Object>, nullptr},
        {"Selector", GraphBlockIn<Block_Selector>, nullptr},
        {"Switch", GraphBlockIn<Block_Switch>, nullptr},
        {"Trigger", GraphBlockIn<Block_Trigger>, nullptr},
        {"While", GraphBlockIn<Block_While>, nullptr},
    };

    // Null when the catalogue's name for the kind has no row in the table, which means that such a
    // value cannot cross the call in either direction.
    const GraphScriptType* GraphScriptTypeOf(std::int32_t kindIndex)
    {
        const char* name = BlockCatalog::ScriptTypeName(kindIndex);
        for (const GraphScriptType& type : kGraphScriptTypes)
            if (std::strcmp(type.name, name) == 0)
                return &type;
        return nullptr;
    }

    // Stricter than the lookup for arguments: "Float" passes, while "Text" is found but has no
    // returnBlock and gives null. The declaration and the handler both ask here, so the handler
    // never calls a null returnBlock.
    const GraphScriptType* ReturnTypeOf(const Block_EntryPoint& entry)
    {
        const GraphScriptType* type = GraphScriptTypeOf(entry.GetOption());
        return type && type->returnBlock ? type : nullptr;
    }

    // A block knows its graph only through its visual node, so a block without a node has none.
    BlockGraph* GraphOf(const Block& block)
    {
        const BlockVisualNode* node = block.GetVisualNode();
        return node ? node->GetGraph() : nullptr;
    }
}

// An entry point of type Float in a graph with an Integer and then a Vector argument gives "Float
// call(Integer&, Vector&)". With option -1 and no arguments it gives "void call()".
std::string GraphCallDeclaration(const BlockGraph& graph, const Block_EntryPoint& entry,
                                 const asIScriptEngine* engine)
{
    GetBlockCatalog();
    // Without an engine, a row in the table is enough. With one, the type must be registered too,
    // or the engine would refuse the declaration.
    const auto known = [engine](const GraphScriptType* type) {
        return type && (!engine || engine->GetTypeInfoByName(type->name));
    };
    std::string declaration;
    if (entry.GetOption() == -1)
        declaration = "void";
    else if (const GraphScriptType* type = ReturnTypeOf(entry); known(type))
        declaration = type->name;
    else
        return {};
    declaration += " call(";
    const char* separator = "";
    // The handler fetches the block for parameter n with ArgumentBlock(n), so this walk has to
    // count the same nodes in the same order.
    for (std::int32_t index = 0; index < graph.NodeCount(); ++index)
    {
        const BlockVisualNode* node = graph.NodeAt(index);
        const auto* argument = dynamic_cast<const Block_Argument*>(node->GetBlock());
        if (!argument || node->GetGhostParent())
            continue;
        const GraphScriptType* type = GraphScriptTypeOf(argument->GetOption());
        // One unusable argument voids the whole declaration; leaving it out instead would shift
        // the index of every later parameter.
        if (!known(type))
            return {};
        declaration += separator;
        declaration += type->name;
        declaration += "&";
        separator = ", ";
    }
    return declaration + ")";
}

void GraphCallHandler(asIScriptGeneric* call)
{
    // The function holds a bare pointer, so the entry point must outlive any call unless the user
    // data is cleared first. A null here ends the call with nothing run.
    auto* entry = static_cast<Block_EntryPoint*>(call->GetFunction()->GetUserData());
    const BlockGraph* graph = entry ? GraphOf(*entry) : nullptr;
    if (!graph)
        return;
    for (std::int32_t index = 0; index < call->GetArgCount(); ++index)
    {
        Block* argument = graph->ArgumentBlock(index);
        const GraphScriptType* type = argument ? GraphScriptTypeOf(argument->GetOption()) : nullptr;
        void* value = call->GetArgAddress(static_cast<asUINT>(index));
        // Values are only copied in. Although the parameters are references, nothing is written
        // back to the caller's objects after the run.
        if (type && value)
            argument->GetBase()->AssignFrom(*type->blockIn(value));
    }
    // The same block is executed and then read for the result, so the arguments must be in place
    // before Execute and the return value set after it.
    Block* base = entry->GetBase();
    base->Execute();
    if (const GraphScriptType* type = ReturnTypeOf(*entry))
        type->returnBlock(call, base);
}

std::string GraphScriptNamespace(const char* unitName)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (const char* c = unitName ? unitName : ""; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    // Identifiers cannot be empty or start with a digit: "my-unit 2" becomes "my_unit_2", "3d"
    // becomes "_3d", and a null name becomes "_". Different names can meet, as "a-b" and "a.b"
    // both give "a_b".
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        name.insert(0, "_");
    return name;
}

// Answers the function id, or a negative AngelScript code on failure.
std::int32_t Block_EntryPoint::CompileToScript(const char* scriptNamespace)
{
    const BlockGraph* graph = GraphOf(*this);
    if (!graph)
        return asINVALID_ARG;
    asIScriptEngine* engine = GetScriptManager()->GetEngineHolder()->engine;
    if (!engine)
        return asERROR;
    const std::string declaration = GraphCallDeclaration(*graph, *this, engine);
    if (declaration.empty())
        return asINVALID_TYPE;
    // A refused registration would spoil the whole engine, so every type
    // must be known and the namespace free of such a function.
    const std::string ns = GraphScriptNamespace(scriptNamespace);
    std::int32_t id = engine->SetDefaultNamespace(ns.c_str());
    // asSUCCESS is zero and the error codes are negative, so a clash skips the registration and is
    // passed on to the caller.
    if (id >= 0)
        id = engine->GetGlobalFunctionByDecl(declaration.c_str()) ? asALREADY_REGISTERED : asSUCCESS;
    // The generic convention hands over a single call object whatever the signature, which lets
    // one handler serve all declarations.
    if (id >= 0)
        id = ScriptRegisterGlobalFunction(declaration.c_str(), asFUNCTION(GraphCallHandler), asCALL_GENERIC, false);
    // Reached on failure too, which is why the steps above chain on id instead of returning early:
    // a namespace left set would catch later registrations.
    engine->SetDefaultNamespace("");
    if (id >= 0)
        engine->GetFunctionById(id)->SetUserData(this);
    return id;
}
