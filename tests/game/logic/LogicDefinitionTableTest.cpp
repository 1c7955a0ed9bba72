/*
 * Tests the table that names logic actions and conditions, their parameters and the value lists
 * behind these, as loaded from parameter files. The helpers build LIST and LOGIC elements,
 * PutActions writes them as a document into the test's folder, and Load reads it by path. The
 * table is then asked in two ways: by position in file order (GetIdAt, GetNameAt, GetGroupAt) or
 * by type ID (GetName and the parameter queries). The last test loads the action and the condition
 * table of a LogicGraph and clears both through the graph.
 */
#include "support/ParameterFolderTest.h"

#include "game/logic/LogicDefinitionTable.h"
#include "game/logic/LogicGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Entries belong together through listId alone; where they stand in the document does not
    // matter.
    ParameterElement ListEntry(std::int32_t listId, std::int32_t value, const std::string& text,
                               std::int32_t group = 0, const std::string& groupName = "")
    {
        return {"LIST",
                {{"ListID", listId}, {"Value", value}, {"Group", group}, {"GroupName", groupName}, {"Text", text}}};
    }

    // A definition with the parameters (name, pType, pList) as lines 1, 2, ...
    ParameterElement Definition(std::int32_t id, const std::string& name, std::int32_t group, std::int32_t paramCount,
                                const std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>& params = {})
    {
        // The count is written as given and not taken from params, so a document can claim 12
        // parameters and carry nine.
        ParameterElement element{"LOGIC",
                                 {{"ID", id}, {"group", group}, {"ParamCount", paramCount}, {"Name", name}}};
        for (std::size_t i = 0; i < params.size(); ++i)
        {
            // The attributes count from 1 and the table's queries from 0: PName1 answers to
            // position 0.
            const std::string line = std::to_string(i + 1);
            element.attributes.emplace_back("PName" + line, std::get<0>(params[i]));
            element.attributes.emplace_back("pType" + line, std::get<1>(params[i]));
            element.attributes.emplace_back("pList" + line, std::get<2>(params[i]));
        }
        return element;
    }

    constexpr const char* kActionsPath = "Parameters/Editor-Logic-Actions.tml";
    constexpr const char* kConditionsPath = "Parameters/Editor-Logic-Conditions.tml";

    // PutActions only writes the file. The table stays empty until the test calls Load.
    class LogicDefinitionTableTest : public ParameterFolderTest
    {
    protected:
        // The menu groups' list is split around the definitions, and the
        // ship list first appears between them.
        void PutActions() const
        {
            std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> nine;
            for (int k = 1; k <= 9; ++k)
                nine.emplace_back("P" + std::to_string(k), 1, 0);
            // The COMMENT element has an ID but must not become a definition, which leaves the
            // types 1, 7, 9 and 12. Type 9 claims more parameters than it has lines for, and more
            // than the eight slots.
            PutDocument(kActionsPath,
                        {ListEntry(0, 0, "Nodes"),
                         Definition(1, "Activate node", 1, 2, {{"Node", 1, 0}, {"Ship", 1, 5}}),
                         ListEntry(5, 10, "Cruiser", 2, "Big"),
                         {"COMMENT", {{"ID", 3}}},
                         Definition(7, "Stop the clock", 0, 0),
                         ListEntry(0, 1, "Ships"),
                         ListEntry(5, 11, "Fighter"),
                         Definition(9, "Many", 1, 12, nine),
                         Definition(12, "0", -1, 1, {{"Speed", 2, 0}})},
                        true);
        }

        LogicDefinitionTable table;
    };
}

TEST_F(LogicDefinitionTableTest, LoadsDefinitionsInOrderAndGathersScatteredListEntries)
{
    PutActions();
    ASSERT_TRUE(table.Load(String(kActionsPath)));

    ASSERT_EQ(table.GetCount(), 4);
    // Positions follow the order in the file, so type 9 is found at position 2, behind 1 and 7.
    const std::vector<std::int32_t> ids = {table.GetIdAt(0), table.GetIdAt(1), table.GetIdAt(2), table.GetIdAt(3)};
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 7, 9, 12}));
    EXPECT_STREQ(table.GetNameAt(1), "Stop the clock");
    EXPECT_EQ(table.GetGroupAt(0), 1);
    EXPECT_EQ(table.GetGroupAt(3), -1);
    EXPECT_EQ(table.IndexOf(9), 2);
    EXPECT_TRUE(table.Contains(12));

    const LogicValueList* groups = table.FindList(0);
    ASSERT_NE(groups, nullptr);
    // One entry stands before the first definition and one after the third; both must end up in
    // list 0.
    ASSERT_EQ(groups->entries.size(), 2u);
    EXPECT_STREQ(groups->entries[1].Text->CStr(), "Ships");
    // Follows the parameter to its list: position 1 of type 1 is "Ship", which names list 5.
    const LogicValueList* ships = table.FindList(table.GetParamList(1, 1));
    ASSERT_NE(ships, nullptr);
    ASSERT_EQ(ships->entries.size(), 2u);
    EXPECT_EQ(ships->entries[0].Group, 2);
    EXPECT_STREQ(ships->entries[0].GroupName->CStr(), "Big");
    EXPECT_FALSE(ships->entries[1].GroupName.has_value());
    EXPECT_STREQ(LogicDefinitionTable::GetListText(ships, 11), "Fighter");

    EXPECT_STREQ(table.GetName(1), "Activate node");
    EXPECT_EQ(table.GetParamCount(1), 2);
    EXPECT_STREQ(table.GetParamName(1, 1), "Ship");
    EXPECT_EQ(table.GetParamType(12, 0), 2);
    EXPECT_STREQ(table.GetParamName(12, 0), "Speed");
    // The text "0" is no name; it is shown as an empty one.
    EXPECT_STREQ(table.GetName(12), "");
}

TEST_F(LogicDefinitionTableTest, ParameterCountsRunFromNoneToTheEightSlots)
{
    PutActions();
    ASSERT_TRUE(table.Load(String(kActionsPath)));

    // Type 7 is defined but takes nothing, so its name is known while position 0 is already past
    // its last parameter.
    EXPECT_EQ(table.GetParamCount(7), 0);
    EXPECT_STREQ(table.GetName(7), "Stop the clock");
    EXPECT_STREQ(table.GetParamName(7, 0), LogicDefinitionTable::kInvalidParam);

    // 12 parameters are claimed and nine written, but eight are kept. P8 at position 7 is the
    // last, and P9 must not show up at position 8.
    EXPECT_EQ(table.GetParamCount(9), 8);
    EXPECT_STREQ(table.GetParamName(9, 7), "P8");
    EXPECT_STREQ(table.GetParamName(9, 8), LogicDefinitionTable::kInvalidParam);
    EXPECT_EQ(table.GetParamType(9, 8), 0);
}

TEST_F(LogicDefinitionTableTest, UndefinedTypesParametersAndValuesGiveTheFixedAnswers)
{
    PutActions();
    ASSERT_TRUE(table.Load(String(kActionsPath)));

    struct Case
    {
        std::int32_t type;
        std::int32_t k;
    };
    // A missing type, a position below 0, one past the count, and one past
    // the eight slots.
    for (const Case& entry : {Case{99, 0}, Case{1, -1}, Case{1, 2}, Case{9, 8}, Case{1, 1000}})
    {
        SCOPED_TRACE(testing::Message() << "type " << entry.type << " k " << entry.k);
        // The name tells a missing parameter apart. The 0 from GetParamList does not, because list
        // 0 exists in this file and the "Node" parameter really names it.
        EXPECT_STREQ(table.GetParamName(entry.type, entry.k), LogicDefinitionTable::kInvalidParam);
        EXPECT_EQ(table.GetParamType(entry.type, entry.k), 0);
        EXPECT_EQ(table.GetParamList(entry.type, entry.k), 0);
    }
    EXPECT_STREQ(table.GetName(99), "! INVALID Action !");
    EXPECT_EQ(table.GetParamCount(99), 0);
    EXPECT_EQ(table.IndexOf(99), -1);
    EXPECT_FALSE(table.Contains(99));
    // The file has the lists 0 and 5. Value 12 is not in list 5, whose values are 10 and 11.
    EXPECT_EQ(table.FindList(4), nullptr);
    EXPECT_STREQ(LogicDefinitionTable::GetListText(table.FindList(5), 12), "-ERROR-");
    // A null list is accepted, so the result of FindList can be passed on without a check.
    EXPECT_STREQ(LogicDefinitionTable::GetListText(nullptr, 10), "-ERROR-");
    // Four definitions take the positions 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(table.GetIdAt(4), 0);
    EXPECT_STREQ(table.GetNameAt(-1), "");
}

TEST_F(LogicDefinitionTableTest, AMissingOrBrokenFileLeavesTheTableAsItWas)
{
    PutActions();
    ASSERT_TRUE(table.Load(String(kActionsPath)));
    // The text breaks off inside the LOGIC tag, so the file exists but cannot be read as a
    // document.
    Put(kConditionsPath, std::string("<?xml version=\"1.0\"?>\n<FILE kind=\"PARA\"><LOGIC ID=\"I32: 4\""));

    EXPECT_FALSE(table.Load(String(kConditionsPath)));
    EXPECT_FALSE(table.Load(String("Parameters/Editor-Logic-Missing.tml")));
    // Both failed loads must leave the four definitions alone. A table emptied before reading
    // would be left with none.
    EXPECT_EQ(table.GetCount(), 4);
    // Still two entries: the list was neither lost nor filled a second time.
    EXPECT_EQ(table.FindList(0)->entries.size(), 2u);
}

TEST_F(LogicDefinitionTableTest, ClearingTheGraphEmptiesBothTables)
{
    PutActions();
    PutDocument(kConditionsPath, {Definition(3, "Timer passed", 0, 1, {{"Timer", 1, 0}})}, true);
    LogicGraph graph;
    ASSERT_TRUE(graph.actionDefinitions.Load(String(kActionsPath)));
    ASSERT_TRUE(graph.conditionDefinitions.Load(String(kConditionsPath)));
    EXPECT_STREQ(graph.conditionDefinitions.GetName(3), "Timer passed");
    // Type 1 is defined among the actions only, so the condition table must not know it; the two
    // tables are separate.
    EXPECT_STREQ(graph.conditionDefinitions.GetName(1), LogicDefinitionTable::kInvalidName);

    graph.Clear();

    EXPECT_EQ(graph.actionDefinitions.GetCount(), 0);
    // The value lists have to go together with the definitions that name them.
    EXPECT_EQ(graph.actionDefinitions.FindList(0), nullptr);
    EXPECT_EQ(graph.conditionDefinitions.GetCount(), 0);
}
