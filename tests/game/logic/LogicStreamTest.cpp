/*
 * Checks the binary form of a logic graph, first as bytes in memory and then as files in a
 * sandboxed save folder. The memory tests either write a graph and read it back or build the bytes
 * by hand with LogicStreamBytes, then compare fields or whole streams. With the save flag, the
 * stream also carries the timers and storages, which live in shared singletons and not in the
 * graph, so both fixtures clear them after a test. Reading adds nodes to what the graph already
 * holds, and two of the refusal tests rely on this by starting from a graph with one node.
 */
#include "support/LogicRecorder.h"
#include "support/LogicStreamBytes.h"
#include "support/SaveFolderSandbox.h"

#include "game/logic/LogicGraph.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <gtest/gtest.h>

namespace
{
    // Copies the bytes out, so that they stay usable after the stream is gone; SampleBytes returns
    // them when its own stream is destroyed.
    std::vector<std::uint8_t> LogicStreamBytesOf(MemoryStream& stream)
    {
        const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
        return std::vector<std::uint8_t>(data, data + stream.Size());
    }

    // A stream that fails to open counts as a refused read. The graph is not cleared first, so a
    // second call adds to the nodes of the first.
    bool ReadLogicBytes(LogicGraph& graph, const std::vector<std::uint8_t>& bytes, bool saveFlag,
                        std::int32_t idOffset = 0)
    {
        MemoryStream reader;
        return reader.Open(bytes.data(), bytes.size(), OpenMode::kRead) && graph.Read(reader, saveFlag, idOffset);
    }

    class LogicStreamTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            LogicTimers::Instance().Clear();
            LogicStorages::Instance().Clear();
        }

        // Two nodes; the second names the first with actions 1 and 3 and
        // node 9 with action 4; its condition's parameter looks like an ID.
        static void FillSample(LogicGraph& graph)
        {
            LogicNode* first = LogicRecorder::AddNode(graph, 1, 1, {}, {LogicRecorder::Action(60, 1, 0.5f)}, 1);
            first->SetName("Start");
            // A command of 72 bytes has room for a type, a time and eight values of each kind, so
            // slot 7 is the last. A form that dropped the end of an array would fail the round
            // trip.
            first->actions[0].param_float[7] = -2.5f;
            first->actions[0].param_int[7] = -3;
            // Left without a name, so it is written with the seven letters of "No Name"; the size
            // check below counts on them.
            LogicRecorder::AddNode(graph, 2, 0, {LogicRecorder::Condition(1)},
                                   {LogicRecorder::Action(1, 1), LogicRecorder::Action(3, 1), LogicRecorder::Action(4, 9)});
        }

        std::vector<std::uint8_t> SampleBytes(bool saveFlag) const
        {
            LogicGraph graph;
            FillSample(graph);
            std::unique_ptr<MemoryStream> stream = graph.Write(saveFlag);
            return LogicStreamBytesOf(*stream);
        }
    };
}

TEST_F(LogicStreamTest, WrittenGraphWithTimersAndStoragesReadsBackWhole)
{
    LogicTimers::Instance().Add(3, 6.0f, false);
    LogicStorages::Instance().Add(2, 5, 0.5f, "kills");
    // Makes a storage without a name, which takes 16 bytes in the stream against 16 + 5 for
    // "kills".
    LogicStorages::Instance().FindOrAdd(8);
    const std::vector<std::uint8_t> bytes = SampleBytes(true);
    // Header, two nodes of 28 bytes plus names and 72-byte commands, then
    // one timer, two storages and no quests.
    EXPECT_EQ(bytes.size(), 12u + (28 + 5 + 72) + (28 + 7 + 4 * 72) + (4 + 14) + (4 + 16 + 5 + 16) + 4);
    // Emptied so that the values checked below can only come from the bytes.
    LogicTimers::Instance().Clear();
    LogicStorages::Instance().Clear();

    LogicGraph graph;
    ASSERT_TRUE(ReadLogicBytes(graph, bytes, true));
    ASSERT_EQ(graph.nodes.size(), 2u);
    const LogicNode& first = *graph.nodes[0];
    EXPECT_STREQ(first.GetName(), "Start");
    EXPECT_EQ(first.ID, 1);
    EXPECT_EQ(first.state, 1);
    EXPECT_EQ(first.doNotDelete, 1);
    ASSERT_EQ(first.actions.size(), 1u);
    EXPECT_EQ(first.actions[0].type, 60);
    EXPECT_FLOAT_EQ(first.actions[0].time, 0.5f);
    EXPECT_EQ(first.actions[0].param_int[7], -3);
    EXPECT_FLOAT_EQ(first.actions[0].param_float[7], -2.5f);
    // The 1001 layout holds no exp for commands, so this is the value a command has when none is
    // read.
    EXPECT_EQ(first.actions[0].exp, 1);
    EXPECT_EQ(graph.nodes[1]->actions.size(), 3u);
    EXPECT_FLOAT_EQ(LogicTimers::Instance().GetValue(3), 6.0f);
    ASSERT_EQ(LogicStorages::Instance().GetStorages().size(), 2u);
    EXPECT_STREQ(LogicStorages::Instance().GetStorages()[0].name->CStr(), "kills");
    EXPECT_FALSE(LogicStorages::Instance().GetStorages()[1].name.has_value());

    // Writing takes the timers and storages from the singletons that the read has just filled.
    // Equal bytes also cover what is not compared one by one, such as the conditions and the
    // second node's parameters.
    std::unique_ptr<MemoryStream> again = graph.Write(true);
    EXPECT_EQ(LogicStreamBytesOf(*again), bytes);
}

TEST_F(LogicStreamTest, Version1000WithAGroupReadsItsLayoutAndWritesBackAs1001WithoutIt)
{
    // In version 1000 the node and its commands carry an exp value, and groups follow the nodes: a
    // count, then four floats for the rectangle and the name. The condition's exp of 0 differs
    // from the 1 a command gets by default, so a skipped value would show.
    LogicStreamBytes bytes;
    bytes.Header(1000).Int(1).NodeHead("Gate", 4, 1, true).Int(1).Command(7, 0.0f, 3, 1.0f, true, 0).Int(1).Command(
        1, 2.0f, 4, 0.0f, true, 1);
    bytes.Int(1).Float(0.1f).Float(0.2f).Float(0.3f).Float(0.4f).Text("Area");

    LogicGraph graph;
    ASSERT_TRUE(ReadLogicBytes(graph, bytes.Bytes(), false));
    ASSERT_EQ(graph.nodes.size(), 1u);
    const LogicNode& node = *graph.nodes[0];
    EXPECT_EQ(node.exp, 1);
    EXPECT_FLOAT_EQ(node.x, 0.25f);
    EXPECT_FLOAT_EQ(node.y, -0.5f);
    EXPECT_EQ(node.conditions[0].exp, 0);
    EXPECT_EQ(node.actions[0].exp, 1);
    EXPECT_FLOAT_EQ(node.actions[0].time, 2.0f);
    ASSERT_EQ(graph.groups.size(), 1u);
    EXPECT_STREQ(graph.groups[0]->GetName(), "Area");
    EXPECT_FLOAT_EQ(graph.groups[0]->y2, 0.4f);

    std::unique_ptr<MemoryStream> written = graph.Write(false);
    // The same node without exp values, and no group count after it, not even a zero. The
    // condition's exp of 0 is therefore lost by the rewrite and would read back as 1.
    LogicStreamBytes expected;
    expected.Header(1001).Int(1).NodeHead("Gate", 4, 1, false).Int(1).Command(7, 0.0f, 3, 1.0f, false).Int(1).Command(
        1, 2.0f, 4, 0.0f, false);
    EXPECT_EQ(LogicStreamBytesOf(*written), expected.Bytes());
}

TEST_F(LogicStreamTest, SecondReadWithAnOffsetShiftsIdsAndNodeNamingActionsOnly)
{
    const std::vector<std::uint8_t> bytes = SampleBytes(false);
    LogicGraph graph;
    ASSERT_TRUE(ReadLogicBytes(graph, bytes, false));
    // Offset 2 turns IDs 1 and 2 into 3 and 4, clear of the two nodes already there. The actions
    // of types 1 and 3 that named node 1 now name 3, while the action of type 4 keeps its 9 and
    // the condition its 1.
    ASSERT_TRUE(ReadLogicBytes(graph, bytes, false, 2));
    ASSERT_EQ(graph.nodes.size(), 4u);
    EXPECT_EQ(graph.nodes[2]->ID, 3);
    const LogicNode& shifted = *graph.nodes[3];
    EXPECT_EQ(shifted.ID, 4);
    EXPECT_EQ(shifted.actions[0].param_int[0], 3);
    EXPECT_EQ(shifted.actions[1].param_int[0], 3);
    EXPECT_EQ(shifted.actions[2].param_int[0], 9);
    EXPECT_EQ(shifted.conditions[0].param_int[0], 1);
    // Type 60 does not name a node, so its 1 stays although it equals an ID.
    EXPECT_EQ(graph.nodes[2]->actions[0].param_int[0], 1);

    graph.RebuildLinks();
    // Each copy of the second node gives two links, from its actions of types 1 and 3. Links 0 and
    // 1 come from the first read, so link 2 must lead to the shifted node with ID 3.
    ASSERT_EQ(graph.links.size(), 4u);
    EXPECT_EQ(graph.links[2].named, graph.nodes[2].get());
}

TEST_F(LogicStreamTest, NameOfLengthZeroReadsAsNoneAndIsWrittenAsNoName)
{
    LogicStreamBytes bytes;
    bytes.Header(1001).Int(1).NodeHead("", 3, 0, false).Int(0).Int(0);
    LogicGraph graph;
    ASSERT_TRUE(ReadLogicBytes(graph, bytes.Bytes(), false));
    // A length of zero gives a null name, not an empty string, so users of GetName must be ready
    // for null.
    EXPECT_EQ(graph.nodes[0]->GetName(), nullptr);

    // An empty name would read back as none too, so it is written alike.
    LogicRecorder::AddNode(graph, 4, 0, {}, {})->SetName("");
    std::unique_ptr<MemoryStream> written = graph.Write(false);
    LogicStreamBytes expected;
    expected.Header(1001).Int(2).NodeHead("No Name", 3, 0, false).Int(0).Int(0);
    expected.NodeHead("No Name", 4, 0, false).Int(0).Int(0);
    EXPECT_EQ(LogicStreamBytesOf(*written), expected.Bytes());
}

TEST_F(LogicStreamTest, BadMagicOrVersionAbove1001IsRefusedAndVersion999Read)
{
    struct HeaderCase
    {
        std::uint32_t magic;
        std::uint32_t version;
        bool read;
    };
    // Versions below 1000 are read in the layout without exp values. The third case fails on its
    // version alone, the fourth on its magic alone, since 1001 is a version that Read accepts.
    const HeaderCase cases[] = {
        {0x474C4834, 999, true}, {0x474C4834, 0, true}, {0x474C4834, 1002, false}, {0x474C4835, 1001, false}};
    for (const HeaderCase& headerCase : cases)
    {
        SCOPED_TRACE(headerCase.version);
        LogicStreamBytes bytes;
        bytes.Int(static_cast<std::int32_t>(headerCase.magic)).Int(static_cast<std::int32_t>(headerCase.version));
        bytes.Int(1).NodeHead("Old", 6, 1, false).Int(0).Int(1).Command(2, 0.0f, 6, 0.0f, false);
        LogicGraph graph;
        LogicRecorder::AddNode(graph, 1, 1, {}, {});
        EXPECT_EQ(ReadLogicBytes(graph, bytes.Bytes(), false), headerCase.read);
        // A successful read adds to the node already there and gives 2; a refused one leaves just
        // that node.
        ASSERT_EQ(graph.nodes.size(), headerCase.read ? 2u : 1u);
        if (headerCase.read)
        {
            EXPECT_EQ(graph.nodes[1]->actions[0].exp, 1);
        }
    }
}

TEST_F(LogicStreamTest, EveryCutOfASaveIsRefusedWithGraphTimersAndStoragesUnchanged)
{
    LogicTimers::Instance().Add(3, 6.0f, false);
    LogicStorages::Instance().Add(2, 5, 0.5f, "kills");
    const std::vector<std::uint8_t> bytes = SampleBytes(true);
    LogicTimers::Instance().Clear();
    LogicStorages::Instance().Clear();
    // Timer 40 is not in the save, so a failed read that cleared or replaced the timers would be
    // noticed.
    LogicTimers::Instance().Add(40, 1.0f, true);

    LogicGraph graph;
    LogicRecorder::AddNode(graph, 1, 1, {}, {});
    // Runs from an empty stream to one byte short. The save ends with the four-byte quest count,
    // so in the longest cut the nodes, timers and storages are all complete, yet none of them may
    // be kept.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(ReadLogicBytes(graph, cut, true)) << length;
    }
    EXPECT_EQ(graph.nodes.size(), 1u);
    EXPECT_TRUE(graph.groups.empty());
    ASSERT_EQ(LogicTimers::Instance().GetTimers().size(), 1u);
    EXPECT_EQ(LogicTimers::Instance().GetTimers()[0].id, 40);
    EXPECT_TRUE(LogicStorages::Instance().GetStorages().empty());
    // The whole stream still reads into the same graph, so the failures came from the missing
    // bytes alone.
    EXPECT_TRUE(ReadLogicBytes(graph, bytes, true));
}

TEST_F(LogicStreamTest, CountsAndLengthsBeyondTheDataAreRefused)
{
    // The largest signed 32-bit count. Multiplied by the 72 bytes of a command it no longer fits
    // in 32 bits, so a size check in Read has to allow for that.
    const std::int32_t huge = 0x7FFFFFFF;
    LogicStreamBytes nodes;
    nodes.Header(1001).Int(huge).NodeHead("A", 1, 1, false).Int(0).Int(0);
    LogicStreamBytes commands;
    commands.Header(1001).Int(1).NodeHead("A", 1, 1, false).Int(huge).Int(0);
    LogicStreamBytes name;
    // Built by hand to give a name length without a name. The seven values after the node count
    // are the 28 fixed bytes of a node, with the name length first and the two command counts
    // last.
    name.Header(1001).Int(1).Int(huge).Int(0).Int(1).Int(1).Int(0).Int(0).Int(0);
    LogicStreamBytes groups;
    groups.Header(1000).Int(0).Int(huge).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Int(0);
    for (const LogicStreamBytes* bytes : {&nodes, &commands, &name, &groups})
    {
        LogicGraph graph;
        EXPECT_FALSE(ReadLogicBytes(graph, bytes->Bytes(), false));
        EXPECT_TRUE(graph.nodes.empty());
    }
    // A negative count is not an error: -4 reads as no nodes, and no more data is needed after it.
    LogicStreamBytes negative;
    negative.Header(1001).Int(-4);
    LogicGraph graph;
    EXPECT_TRUE(ReadLogicBytes(graph, negative.Bytes(), false));
}

namespace
{
    class LogicFileTest : public SaveFolderSandbox
    {
    protected:
        void TearDown() override
        {
            LogicTimers::Instance().Clear();
            LogicStorages::Instance().Clear();
        }
    };
}

TEST_F(LogicFileTest, SaveWithoutTheSaveFlagGoesToTheSaveFolderNeverOverTheShippedFile)
{
    WriteFile(RootPath("Logic/Logic4.lgc"), "shipped");
    LogicGraph graph;
    LogicRecorder::AddNode(graph, 2, 1, {}, {LogicRecorder::Action(1, 2)});
    ASSERT_TRUE(graph.Save(4, false));
    EXPECT_EQ(ReadFile(RootPath("Logic/Logic4.lgc")), "shipped");
    EXPECT_FALSE(std::filesystem::exists(RootPath("savegames/Logic4.lgc")));
    // One node with the seven letters of "No Name" and one action, 119 bytes in all. Without the
    // save flag no timer or storage block follows.
    EXPECT_EQ(ReadFile(SavePath("savegames/Logic4.lgc")).size(), 12u + 28 + 7 + 72);

    LogicGraph loaded;
    // Without the flag, Load does not take the copy just saved, which would give one node. The
    // shipped file has seven bytes, fewer than the 12 of a header.
    EXPECT_FALSE(loaded.Load(4, false, 0));
    EXPECT_TRUE(loaded.nodes.empty());
}

TEST_F(LogicFileTest, SavedCopyWithTimersLoadsBackFromTheSaveFolder)
{
    LogicGraph graph;
    LogicRecorder::AddNode(graph, 2, 1, {}, {});
    LogicTimers::Instance().Add(1, 2.0f, true);
    ASSERT_TRUE(graph.Save(5, true));
    // Emptied so that the 2.0 below can only come from the file.
    LogicTimers::Instance().Clear();

    LogicGraph loaded;
    // Nothing was saved under number 6, and a missing file is reported as a failed load.
    EXPECT_FALSE(loaded.Load(6, true, 0));
    ASSERT_TRUE(loaded.Load(5, true, 0));
    EXPECT_EQ(loaded.nodes.size(), 1u);
    EXPECT_FLOAT_EQ(LogicTimers::Instance().GetValue(1), 2.0f);
}
