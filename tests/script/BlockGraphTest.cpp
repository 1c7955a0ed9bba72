/*
 * Builds block graphs, saves and loads them as XML and checks that nodes, blocks, transitions and
 * pins still agree afterwards, and also after nodes, pins or bases are removed or replaced. A
 * graph owns its nodes, while transitions, ghosts, folders, anchors and pins point to them, so
 * much here is about which of those links a change clears or renumbers. Transitions in a file name
 * their nodes by position, so the order of the nodes has to survive a save and a load. References
 * look for their node in a separate globals graph, which the script manager loads.
 */
#include "support/BlockWrittenFields.h"
#include "support/ScriptHostTest.h"

#include "script/blocks/Block.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_Expression.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_Trigger.h"
#include "script/blocks/BlockInputAction.h"
#include "script/blocks/Block_Variable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    // The pointer is good until the graph removes the node; null means that the graph refused it.
    BlockVisualNode* AddKind(BlockGraph& graph, BlockKind kind, const char* name = "node", float height = 30.0f)
    {
        auto node = GetBlockFactory()->CreateVisualNode(name, BlockKindGuid(kind), 1.0f, 2.0f, 0.5f, height,
                                                        0xff112233);
        BlockVisualNode* added = node.get();
        return graph.AddNode(node) ? added : nullptr;
    }

    // Adding the transition also sets the destination's pin to the source's block, so tests can
    // look at GetPinBlock afterwards.
    void Connect(BlockGraph& graph, BlockVisualNode* source, BlockVisualNode* destination, std::int32_t pin)
    {
        graph.AddTransition(std::make_unique<BlockTransition>(BlockTransition{source, destination, pin}));
    }

    std::string KindAt(const BlockGraph& graph, std::int32_t index)
    {
        const Block* block = graph.NodeAt(index)->GetBlock();
        return block ? block->KindName() : "(none)";
    }

    class BlockGraphTest : public ScriptHostTest
    {
    protected:
        // Saves the graph and loads it into a fresh one.
        std::unique_ptr<BlockGraph> RoundTrip(const BlockGraph& graph, const char* path = "Scripts/test.vs")
        {
            // A later trip to the same path overwrites the file. The fresh graph starts without an
            // entry point, so its node count matches the file's.
            graph.Save(path);
            auto loaded = std::make_unique<BlockGraph>("loaded");
            loaded->Load(path);
            return loaded;
        }
    };
}

TEST_F(BlockGraphTest, ShapesKeepSizeColourAndAnchorWhileOtherNodesTakeTheirWidthFromPinsOrName)
{
    BlockGraph graph;
    BlockVisualNode* anchor = AddKind(graph, BlockKind::Float, "anchor");
    BlockVisualNode* shape = AddKind(graph, BlockKind::Float, "shape");
    // Marks the node as a shape, so loading keeps the width of 333 from the file; as an ordinary
    // node it would get 50, ten for each of the five characters in its name.
    shape->m_IsShape = true;
    shape->width = 333.0f;
    shape->height = 44.0f;
    shape->colour = 0x80402010;
    shape->shapeAnchor = anchor;
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);

    const auto loaded = RoundTrip(graph);
    ASSERT_EQ(loaded->NodeCount(), 3);
    const BlockVisualNode* read = loaded->NodeAt(1);
    EXPECT_TRUE(read->m_IsShape);
    EXPECT_EQ(read->width, 333.0f);
    EXPECT_EQ(read->height, 44.0f);
    EXPECT_EQ(read->colour, 0x80402010u);
    // The anchor has to point to the node of the new graph, not to the one it was saved from.
    EXPECT_EQ(read->shapeAnchor, loaded->NodeAt(0));
    EXPECT_STREQ(read->GetBlockName(), "shape");
    // A Float has no pins: ten per character of its name.
    EXPECT_EQ(loaded->NodeAt(0)->width, 60.0f);
    const std::int32_t pins = caller->GetBasePinCount();
    ASSERT_GT(pins, 0);
    // Nodes with pins get 20 plus 20 for each of the block's base pins, so three pins would give
    // 80; the title is centred on the result.
    EXPECT_EQ(loaded->NodeAt(2)->width, 20.0f + 20.0f * static_cast<float>(pins));
    EXPECT_EQ(loaded->NodeAt(2)->GetTitleLabel().x, loaded->NodeAt(2)->width * 0.5f);
}

TEST_F(BlockGraphTest, ALoadedTransitionConnectsItsPinAndRemovingItDisconnects)
{
    BlockGraph graph;
    BlockVisualNode* value = AddKind(graph, BlockKind::Float);
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);
    Connect(graph, value, caller, 1);

    const auto loaded = RoundTrip(graph);
    ASSERT_EQ(loaded->TransitionCount(), 1);
    Block* destination = loaded->NodeAt(1)->GetBlock();
    EXPECT_EQ(destination->GetPinBlock(1, true), loaded->NodeAt(0)->GetBlock());
    // Removing the transition must also clear the pin, or the block would stay connected to
    // something the graph no longer shows.
    loaded->RemoveTransition(loaded->TransitionAt(0));
    EXPECT_EQ(loaded->TransitionCount(), 0);
    EXPECT_EQ(destination->GetPinBlock(1, true), nullptr);
}

TEST_F(BlockGraphTest, RemovingANodeTakesItsTransitionsGhostsAndPointersAlong)
{
    BlockGraph graph;
    BlockVisualNode* value = AddKind(graph, BlockKind::Float);
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);
    // A ghost made this way has no block of its own but shows the one of its parent, here value,
    // so it cannot outlast that node.
    auto ghost = GetBlockFactory()->CreateVisualNode("ghost", BlockGuid{}, 0, 0, 0.5f, 30.0f, 0, value);
    ASSERT_EQ(ghost->GetBlock(), value->GetBlock());
    graph.AddNode(ghost);
    caller->parentFolder = value;
    Connect(graph, value, caller, 0);

    graph.RemoveNode(value);
    // Of the three nodes only the caller is left: the ghost went along with value, and the
    // caller's folder pointer and pin were cleared since they would otherwise point to what was
    // removed.
    EXPECT_EQ(graph.NodeCount(), 1);
    EXPECT_EQ(graph.TransitionCount(), 0);
    EXPECT_EQ(caller->parentFolder, nullptr);
    EXPECT_EQ(caller->GetBlock()->GetPinBlock(0, true), nullptr);
}

TEST_F(BlockGraphTest, ASecondEntryPointIsRefused)
{
    BlockGraph graph("main", true);
    ASSERT_NE(graph.GetRoot(), nullptr);
    auto second = GetBlockFactory()->CreateVisualNode("again", BlockKindGuid(BlockKind::EntryPoint), 0, 0, 0.5f,
                                                      60.0f, 0);
    // A graph made with true already has its entry point. On refusal AddNode leaves the node with
    // the caller, so the pointer is still set.
    EXPECT_FALSE(graph.AddNode(second));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(graph.NodeCount(), 1);
}

TEST_F(BlockGraphTest, RemovingTheMiddleArgumentRenumbersTheLast)
{
    BlockGraph graph;
    BlockVisualNode* first = AddKind(graph, BlockKind::Argument);
    BlockVisualNode* middle = AddKind(graph, BlockKind::Argument);
    BlockVisualNode* last = AddKind(graph, BlockKind::Argument);
    ASSERT_EQ(static_cast<Block_Argument*>(last->GetBlock())->GetArgIndex(), 2);

    // The indexes are 0, 1 and 2; dropping 1 moves the last argument down to 1, and the counter
    // follows to 2. Without this the indexes would have a gap and no longer match the places that
    // ArgumentBlock looks up.
    graph.RemoveNode(middle);
    EXPECT_EQ(graph.ArgumentCount(), 2);
    EXPECT_EQ(graph.GetArgumentCounter(), 2);
    EXPECT_EQ(static_cast<Block_Argument*>(last->GetBlock())->GetArgIndex(), 1);
    EXPECT_EQ(graph.ArgumentBlock(0), first->GetBlock());
    EXPECT_EQ(graph.ArgumentBlock(1), last->GetBlock());
    EXPECT_EQ(graph.ArgumentBlock(2), nullptr);
}

TEST_F(BlockGraphTest, VariableNodesGoOnlyAsGhostsOrWithTheirGlobalMissing)
{
    BlockGraph graph;
    BlockVisualNode* variable = AddKind(graph, BlockKind::Variable);
    // Both ways of removing refuse the node while its global is not marked missing.
    graph.RemoveNode(variable);
    graph.RemoveNodeAt(0);
    ASSERT_EQ(graph.NodeCount(), 1);
    static_cast<Block_Variable*>(variable->GetBlock())->SetGlobalMissing(true);
    // RemoveNodeAt still refuses with the flag set; RemoveNode is the one that lets the node go.
    graph.RemoveNodeAt(0);
    ASSERT_EQ(graph.NodeCount(), 1);
    graph.RemoveNode(variable);
    EXPECT_EQ(graph.NodeCount(), 0);
}

TEST_F(BlockGraphTest, AReferenceToAMissingGlobalLoadsRedWithItsFlag)
{
    BlockGraph graph;
    BlockVisualNode* reference = AddKind(graph, BlockKind::Variable, "speed");
    static_cast<Block_Variable*>(reference->GetBlock())->SetReference(true);
    graph.Save("Scripts/reference.vs");

    // No globals graph at all, then one without the global.
    for (int pass = 0; pass < 2; ++pass)
    {
        BlockGraph loaded;
        loaded.Load("Scripts/reference.vs");
        ASSERT_EQ(loaded.NodeCount(), 1) << pass;
        const auto* variable = dynamic_cast<const Block_Variable*>(loaded.NodeAt(0)->GetBlock());
        ASSERT_NE(variable, nullptr);
        // The node was saved with another colour, so the red comes from the failed search for its
        // global.
        EXPECT_EQ(loaded.NodeAt(0)->colour, 0xffff0000u);
        EXPECT_TRUE(variable->IsGlobalMissing());
        EXPECT_TRUE(variable->IsReference());
        // Gives the second pass a globals graph; this test saves no file for it, so it holds no
        // such global.
        GetScriptManager()->LoadGlobals();
    }
}

TEST_F(BlockGraphTest, AReferenceShowsTheGlobalOfItsIndex)
{
    {
        BlockGraph globals("Globals");
        // Puts the wanted global at index 1, so that a reference that simply took the first node
        // would fail.
        AddKind(globals, BlockKind::Float, "unused");
        BlockVisualNode* global = AddKind(globals, BlockKind::Variable, "speed");
        global->GetBlock()->SetBaseByGuid(BlockKindGuid(BlockKind::Float));
        globals.Save(ScriptManager::kGlobalsPath);
    }
    GetScriptManager()->LoadGlobals();
    BlockGraph* globals = GlobalsBlockGraph();
    ASSERT_EQ(globals->NodeCount(), 2);
    BlockVisualNode* global = globals->NodeAt(1);

    BlockGraph graph;
    // Given a block of its own as well as a ghost parent, the node counts as a reference; once
    // loaded it shares the global's block.
    auto reference = std::make_unique<BlockVisualNode>("speed", GetBlockFactory()->CreateBlock(BlockKindGuid(
                                                                    BlockKind::Variable)),
                                                       0, 0, 0.5f, 30.0f, 0, global);
    EXPECT_TRUE(reference->isReference);
    graph.AddNode(reference);
    graph.Save("Scripts/reference.vs");
    BlockGraph loaded;
    loaded.Load("Scripts/reference.vs");
    ASSERT_EQ(loaded.NodeCount(), 1);
    EXPECT_EQ(loaded.NodeAt(0)->GetGhostParent(), global);
    EXPECT_EQ(loaded.NodeAt(0)->GetBlock(), global->GetBlock());
    EXPECT_TRUE(loaded.NodeAt(0)->isReference);
    // The shared block leads to the global's own node, in the globals graph, whereas its base
    // leads to the reference in the graph searched.
    EXPECT_EQ(loaded.FindNode(0, global->GetBlock()), global);
    EXPECT_EQ(loaded.FindNode(0, loaded.NodeAt(0)->GetBlock()->GetBase()), loaded.NodeAt(0));
}

TEST_F(BlockGraphTest, LoadingIntoAGraphWithNodesAppendsAndKeepsTheFilesConnections)
{
    BlockGraph file;
    BlockVisualNode* value = AddKind(file, BlockKind::Float);
    BlockVisualNode* caller = AddKind(file, BlockKind::Caller);
    Connect(file, value, caller, 0);
    file.Save("Scripts/file.vs");

    BlockGraph graph;
    AddKind(graph, BlockKind::Integer);
    AddKind(graph, BlockKind::Caller);
    graph.Load("Scripts/file.vs");
    ASSERT_EQ(graph.NodeCount(), 4);
    EXPECT_EQ(KindAt(graph, 2), "Float");
    ASSERT_EQ(graph.TransitionCount(), 1);
    // The file says 0 to 1. Two nodes were there before, so the transition has to join 2 and 3;
    // taken as written it would have wired the older caller at 1.
    EXPECT_EQ(graph.TransitionAt(0)->source, graph.NodeAt(2));
    EXPECT_EQ(graph.TransitionAt(0)->destination, graph.NodeAt(3));
    EXPECT_EQ(graph.NodeAt(1)->GetBlock()->GetPinBlock(0, true), nullptr);
}

TEST_F(BlockGraphTest, EveryKindLoadsBackWithItsFields)
{
    BlockGraph graph;
    for (std::int32_t index = 0; index < kBlockKindCount; ++index)
    {
        const auto kind = static_cast<BlockKind>(index);
        if (GetBlockFactory()->CreateBlock(BlockKindGuid(kind)))
            AddKind(graph, kind, GetBlockCatalog()->KindName(index));
    }
    ASSERT_GT(graph.NodeCount(), 10);
    // Operation kinds carry their value kind's bit; virtual kinds a base's.
    for (std::int32_t index = 0; index < graph.NodeCount(); ++index)
    {
        Block* block = graph.NodeAt(index)->GetBlock();
        block->SetOption(block->OptionCount() > 1 ? 1 : block->GetOption());
        // A read base gives the block its name, which an Input block passes
        // on to its action: that one keeps no base here.
        const std::string kind = block->KindName();
        if (block->IsVirtual() && kind != "EntryPoint" && kind != "Input")
            block->SetBaseByGuid(BlockKindGuid(BlockKind::Float));
    }
    for (std::int32_t index = 0; index < graph.NodeCount(); ++index)
    {
        Block* block = graph.NodeAt(index)->GetBlock();
        // Values differ from node to node, 2.5 at index 0 and 5.5 at index 3, so one read into the
        // wrong block would show. The bases were set in the loop before, so the cast also reaches
        // a Float behind a virtual block.
        if (auto* value = dynamic_cast<Block_Float*>(block->GetBase()))
            value->SetValue(2.5f + static_cast<float>(index));
        if (auto* text = dynamic_cast<Block_Text*>(block))
            text->SetValue(String("words"));
        if (auto* expression = dynamic_cast<Block_Expression*>(block))
            expression->SetExpression("a*2+b");
        if (auto* trigger = dynamic_cast<Block_Trigger*>(block))
            trigger->SetFireCondition(Block_Trigger::kAlways);
        block->AddPins(2);
    }

    const auto loaded = RoundTrip(graph);
    ASSERT_EQ(loaded->NodeCount(), graph.NodeCount());
    for (std::int32_t index = 0; index < graph.NodeCount(); ++index)
    {
        Block* original = graph.NodeAt(index)->GetBlock();
        Block* read = loaded->NodeAt(index)->GetBlock();
        ASSERT_NE(read, nullptr) << original->KindName();
        EXPECT_STREQ(read->KindName(), original->KindName());
        // Compares what the two blocks write, and next what their bases write, since a virtual
        // block's value sits in its base.
        EXPECT_EQ(WrittenFields(*read), WrittenFields(*original)) << original->KindName();
        EXPECT_EQ(WrittenFields(*read->GetBase()), WrittenFields(*original->GetBase())) << original->KindName();
        EXPECT_EQ(read->GetPinCount(), original->GetPinCount()) << original->KindName();
    }
}

TEST_F(BlockGraphTest, ABlockThatCannotBeWrittenKeepsItsPlace)
{
    BlockGraph graph;
    BlockVisualNode* hidden = AddKind(graph, BlockKind::Text);
    // The node is still written, just without its block. Were it left out, the later nodes would
    // move up and the transition from 1 to 2 would join the wrong ones.
    hidden->GetBlock()->SetSerializable(false);
    BlockVisualNode* value = AddKind(graph, BlockKind::Float);
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);
    Connect(graph, value, caller, 0);

    const auto loaded = RoundTrip(graph);
    ASSERT_EQ(loaded->NodeCount(), 3);
    EXPECT_EQ(loaded->NodeAt(0)->GetBlock(), nullptr);
    ASSERT_EQ(loaded->TransitionCount(), 1);
    EXPECT_EQ(loaded->TransitionAt(0)->source, loaded->NodeAt(1));
    EXPECT_EQ(KindAt(*loaded, 1), "Float");
}

TEST_F(BlockGraphTest, DamagedFilesLoadWhatTheyCan)
{
    const std::string header = "<?xml version=\"1.0\"?>\n<VASC>";
    const struct
    {
        const char* name;
        std::string body;
        // A BLOCK_VIS entry counts as a node even if no block can be made for it.
        std::int32_t nodes;
        std::int32_t transitions;
    } cases[] = {
        {"attributes before any node", "<VASBLOCK m_floatValue=\"FLT: 1\" m_extendedPinsCount=\"I32: 3\"/>", 0, 0},
        {"a GUID without a kind",
         "<VIS_BLOCKS><BLOCK_VIS><VASBLOCK GUID=\"GID: 5,0\"/></BLOCK_VIS>"
         "</VIS_BLOCKS>",
         1, 0},
        {"a transition without nodes",
         "<BLOCKS_TRANSITIONS><TRANSITION m_src=\"I32: 0\" m_dst=\"I32: 7\" m_pin=\"I32: 0\"/></BLOCKS_TRANSITIONS>", 0,
         0},
        {"pin growth details without a type",
         "<VIS_BLOCKS><BLOCK_VIS/></VIS_BLOCKS><EXTPARAMS name=\"STR: x\" direction=\"BYT: 1\"/>", 1, 0},
        {"too many added pins",
         "<VIS_BLOCKS><BLOCK_VIS><VASBLOCK GUID=\"GID: 0,16777216\" m_extendedPinsCount=\"I32: 2000000000\"/>"
         "</BLOCK_VIS></VIS_BLOCKS>",
         1, 0},
        {"a base before any block", "<BLOCK_BASE GUID=\"GID: 0,4\"/>", 0, 0},
    };
    for (const auto& test : cases)
    {
        Put("Scripts/damaged.vs", header + test.body + "</VASC>");
        BlockGraph graph;
        // Load has to get through the damage: a transition from 0 to 7 is dropped when neither
        // node exists, and a request for 2000000000 added pins does not cost the node itself.
        graph.Load("Scripts/damaged.vs");
        EXPECT_EQ(graph.NodeCount(), test.nodes) << test.name;
        EXPECT_EQ(graph.TransitionCount(), test.transitions) << test.name;
    }
}

TEST_F(BlockGraphTest, AnInputBlockTakesItsDeviceBindingFromTheFile)
{
    const BlockGuid input = BlockKindGuid(BlockKind::Input);
    // Written by hand, with a type tag before the values and a different number in each of the
    // four device fields, so that mixed-up fields would show.
    Put("Scripts/input.vs", "<?xml version=\"1.0\"?>\n<VASC><VIS_BLOCKS><BLOCK_VIS><VASBLOCK GUID=\"GID: " +
                                std::to_string(input.low) + "," + std::to_string(input.high) +
                                "\" m_deviceType=\"I32: 2\" m_deviceTriggerType=\"I32: 1\" m_deviceIndex=\"U32: 3\" "
                                "m_deviceTrigger=\"U32: 7\"/></BLOCK_VIS></VIS_BLOCKS></VASC>");
    BlockGraph graph;
    graph.Load("Scripts/input.vs");
    ASSERT_EQ(graph.NodeCount(), 1);
    auto* block = dynamic_cast<Block_Input*>(graph.NodeAt(0)->GetBlock());
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->GetInputAction(), nullptr);
    EXPECT_EQ(block->GetInputAction()->GetDeviceType(), 2);
    EXPECT_EQ(block->GetInputAction()->GetTriggerType(), 1);
    EXPECT_EQ(block->GetInputAction()->GetDeviceIndex(), 3);
    EXPECT_EQ(block->GetInputAction()->GetTrigger(), 7);
}

TEST_F(BlockGraphTest, AMissingFileLeavesTheGraphAsItWas)
{
    BlockGraph graph("main", true);
    graph.Load("Scripts/none.vs");
    EXPECT_EQ(graph.NodeCount(), 1);
}

TEST_F(BlockGraphTest, AReplacedBaseKeepsTheNodesNameAndViewAndDropsItsTransitions)
{
    BlockGraph graph;
    BlockVisualNode* variable = AddKind(graph, BlockKind::Variable, "speed");
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);
    Block& block = *variable->GetBlock();
    ASSERT_EQ(block.SetBaseByGuid(BlockKindGuid(BlockKind::Float)), 1);
    Connect(graph, variable, caller, 0);
    Connect(graph, caller, variable, 0);
    ASSERT_EQ(caller->GetBlock()->GetPinBlock(0, true), &block);

    // The new base is another object, so the node's name and view have to be handed on to it, and
    // the transitions are dropped both into and out of the block.
    ASSERT_EQ(block.SetBaseByGuid(BlockKindGuid(BlockKind::Integer)), 1);
    EXPECT_STREQ(block.GetBase()->GetName().CStr(), "speed");
    EXPECT_EQ(block.GetBase()->GetVisualNode(), variable);
    EXPECT_EQ(graph.TransitionCount(), 0);
    EXPECT_EQ(caller->GetBlock()->GetPinBlock(0, true), nullptr);

    const auto loaded = RoundTrip(graph);
    ASSERT_EQ(loaded->NodeCount(), 2);
    EXPECT_STREQ(loaded->NodeAt(0)->GetBlockName(), "speed");
    EXPECT_STREQ(loaded->NodeAt(0)->GetBlock()->GetBase()->KindName(), "Integer");
    EXPECT_EQ(loaded->NodeAt(0)->GetBlock()->GetBase()->GetVisualNode(), loaded->NodeAt(0));
    EXPECT_EQ(loaded->TransitionCount(), 0);
}

TEST_F(BlockGraphTest, RemovingAnAddedPinLowersTheTransitionsIntoThePinsAboveIt)
{
    BlockGraph graph;
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);
    BlockVisualNode* other = AddKind(graph, BlockKind::Caller, "other");
    BlockVisualNode* first = AddKind(graph, BlockKind::Float, "first");
    BlockVisualNode* second = AddKind(graph, BlockKind::Float, "second");
    Block& block = *caller->GetBlock();
    const std::int32_t added = block.GetPinCount();
    for (BlockVisualNode* grown : {caller, other})
    {
        // Command 1 adds a pin and command 2 takes one away. After this loop both callers have
        // three added pins, at added, added + 1 and added + 2.
        grown->SetPinGrowth(BlockPin{});
        for (int pin = 0; pin < 3; ++pin)
            ASSERT_EQ(grown->GetBlock()->EditorCommand(1, nullptr), 1);
    }
    // Two connected pins above the free one; the caller also feeds another
    // block's pin of the same number, which is no pin of its own.
    Connect(graph, first, caller, added + 1);
    Connect(graph, second, caller, added + 2);
    Connect(graph, caller, other, added + 1);

    // The free pin goes, so the two connected ones above it drop by one. If the block had three
    // pins of its own, pins 4 and 5 would become 3 and 4, in the block as well as in the
    // transitions.
    ASSERT_EQ(block.EditorCommand(2, nullptr), 1);
    ASSERT_EQ(block.GetPinCount(), added + 2);
    EXPECT_EQ(block.GetPinBlock(added, true), first->GetBlock());
    EXPECT_EQ(block.GetPinBlock(added + 1, true), second->GetBlock());
    EXPECT_EQ(graph.TransitionAt(0)->pin, added);
    EXPECT_EQ(graph.TransitionAt(1)->pin, added + 1);
    // Leads into the other caller, whose pins have not changed, so its number has to stay.
    EXPECT_EQ(graph.TransitionAt(2)->pin, added + 1);
}

TEST_F(BlockGraphTest, RemovingAGlobalNodeTakesItsGhostsOutOfEveryGraph)
{
    {
        BlockGraph globals("Globals");
        AddKind(globals, BlockKind::Float, "limit");
        globals.Save(ScriptManager::kGlobalsPath);
    }
    GetScriptManager()->LoadGlobals();
    BlockGraph* globals = GlobalsBlockGraph();
    ASSERT_EQ(globals->NodeCount(), 1);
    BlockVisualNode* global = globals->NodeAt(0);

    BlockGraph graph;
    BlockVisualNode* caller = AddKind(graph, BlockKind::Caller);
    // Stands in this graph though its parent belongs to the globals graph, so removing the parent
    // has to reach across graphs.
    auto ghost = GetBlockFactory()->CreateVisualNode("limit", BlockGuid{}, 0, 0, 0.5f, 30.0f, 0, global);
    BlockVisualNode* shown = ghost.get();
    ASSERT_TRUE(graph.AddNode(ghost));
    Connect(graph, shown, caller, 0);
    // Stays in the hands of the test and is never added, so no graph can remove it; its links are
    // cleared instead.
    auto loose = GetBlockFactory()->CreateVisualNode("loose", BlockGuid{}, 0, 0, 0.5f, 30.0f, 0, global);

    globals->RemoveNode(global);
    ASSERT_EQ(graph.NodeCount(), 1);
    EXPECT_EQ(graph.NodeAt(0), caller);
    EXPECT_EQ(graph.TransitionCount(), 0);
    EXPECT_EQ(caller->GetBlock()->GetPinBlock(0, true), nullptr);
    // A ghost in no graph is left showing nothing.
    EXPECT_EQ(loose->GetGhostParent(), nullptr);
    EXPECT_EQ(loose->GetBlock(), nullptr);
    graph.Save("Scripts/after.vs");

    // Ghosts of ghosts go with them, also when their graph is cleared.
    BlockGraph chained;
    BlockVisualNode* source = AddKind(chained, BlockKind::Float, "source");
    BlockVisualNode* parent = source;
    for (const char* name : {"first", "second", "third"})
    {
        auto next = GetBlockFactory()->CreateVisualNode(name, BlockGuid{}, 0, 0, 0.5f, 30.0f, 0, parent);
        // Taken before AddNode empties next, so that the following ghost can be made from this
        // one.
        parent = next.get();
        ASSERT_TRUE(chained.AddNode(next));
    }
    // Nodes 0 to 3 are source, first, second and third, a chain of parents. Removing second takes
    // third along and leaves two, so Clear then meets a parent and its ghost in the same graph.
    chained.RemoveNode(chained.NodeAt(2));
    EXPECT_EQ(chained.NodeCount(), 2);
    chained.Clear();
    EXPECT_EQ(chained.NodeCount(), 0);
}
