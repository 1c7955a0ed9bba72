/*
 * Checks the form in which logic nodes, commands and groups are written as elements of a data
 * document. Each test hands a writing function to ThroughDocument, which saves the element in an
 * XML document, loads it again and returns the loaded element. The tests then read its attributes
 * or let ReadText fill another object from it. A value lost by the writer, the document or the
 * reader therefore fails the same test.
 */
#include "game/logic/LogicCommand.h"
#include "game/logic/LogicGroup.h"
#include "game/logic/LogicNode.h"

#include "core/AppendChildElement.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
    // One element written by the text form, saved as an XML data document
    // and loaded again, as a document of this form travels.
    class LogicTextFormTest : public ::testing::Test
    {
    protected:
        // The returned element belongs to loaded_, so it is valid only until the next call, which
        // replaces that document. A test that needs two elements must finish with the first before
        // it asks for the second.
        const DataElement& ThroughDocument(const std::function<void(DataElement&)>& write)
        {
            XmlDataDocument written;
            auto* header = new XmlDataDocumentNode("LOGC", std::uint64_t{1}, "tests", "", 1u, 0u, 0u);
            written.AppendChild(header);
            // The element goes below a header node, because the loaded document is searched from
            // its header child for "NODE".
            write(*AppendChildElement(*header, "NODE"));
            MemoryStream out;
            out.Open(nullptr, 0, OpenMode::kWrite);
            EXPECT_EQ(written.Save(&out), 1);
            bytes_.assign(static_cast<const std::uint8_t*>(out.GetData()),
                          static_cast<const std::uint8_t*>(out.GetData()) + out.Size());

            MemoryStream in;
            in.Open(bytes_.data(), bytes_.size(), OpenMode::kRead);
            loaded_ = std::make_unique<XmlDataDocument>();
            EXPECT_EQ(loaded_->Load(&in), 1);
            return *loaded_->GetFirstChildOfType(DataNodeType::kHeader)->FindChild("NODE")->AsElement();
        }

        // Walks the child elements in document order and passes over those with other names, so
        // the result shows the order in which the commands were written.
        static std::vector<std::int32_t> ChildTypes(const DataElement& element, const char* name)
        {
            std::vector<std::int32_t> types;
            for (DataNode* child = element.GetFirstChildOfType(DataNodeType::kElement); child != nullptr;
                 child = child->GetNextSiblingOfType(DataNodeType::kElement))
                if (DataNameIs(child->GetName(), name))
                    types.push_back(ElementAttributes(child->AsElement()).GetInt("type"));
            return types;
        }

        static LogicCommand Command(std::int32_t type, float time, std::int32_t param0)
        {
            LogicCommand command;
            command.type = type;
            command.time = time;
            command.param_int[0] = param0;
            return command;
        }

    private:
        // Declared before loaded_ and so destroyed after it: the bytes outlast the document that
        // was read from them.
        std::vector<std::uint8_t> bytes_;
        std::unique_ptr<XmlDataDocument> loaded_;
    };
}

TEST_F(LogicTextFormTest, NodeKeepsItsFieldsAndWritesActionsByDelayWithoutTypeZero)
{
    LogicNode node(0.25f, -1.5f);
    node.SetName("Convoy");
    node.type = 3;
    node.ID = 4;
    node.state = LogicNode::kActive;
    node.exp = 1;
    node.doNotDelete = 1;
    // Type 0 is left out for actions only; this second condition is written and comes back.
    node.conditions = {Command(10, 0.0f, 6), Command(0, 0.0f, 0)};
    node.conditions[0].exp = 0;
    node.conditions[0].param_float[7] = -2.5f;
    // By delay, the types 5 (2.0), 2 (0.5), 0 (0.1) and 8 (0.5) become 2, 8, 5. Type 0 is dropped
    // although its delay is the shortest.
    node.actions = {Command(5, 2.0f, 1), Command(2, 0.5f, 7), Command(0, 0.1f, 0), Command(8, 0.5f, 9)};
    node.actions[1].param_float[3] = 12.75f;
    node.actions[3].param_int[7] = -3;

    const DataElement& element = ThroughDocument([&](DataElement& target) { node.WriteText(target); });

    // Equal delays keep their list order.
    EXPECT_EQ(ChildTypes(element, "ACTION"), (std::vector<std::int32_t>{2, 8, 5}));
    EXPECT_EQ(ChildTypes(element, "CONDITION"), (std::vector<std::int32_t>{10, 0}));
    LogicNode read(9.0f, 9.0f);
    // ReadText must replace this action and not add to it, or four actions would be found below
    // instead of three.
    read.actions = {Command(60, 0.0f, 0)};
    read.ReadText(element, 0);
    EXPECT_STREQ(read.GetName(), "Convoy");
    EXPECT_EQ(read.type, 3);
    EXPECT_EQ(read.ID, 4);
    EXPECT_EQ(read.state, LogicNode::kActive);
    EXPECT_EQ(read.exp, 1);
    EXPECT_EQ(read.doNotDelete, 1);
    EXPECT_FLOAT_EQ(read.x, 0.25f);
    EXPECT_FLOAT_EQ(read.y, -1.5f);
    ASSERT_EQ(read.conditions.size(), 2u);
    EXPECT_EQ(read.conditions[0].exp, 0);
    EXPECT_EQ(read.conditions[0].param_int[0], 6);
    EXPECT_FLOAT_EQ(read.conditions[0].param_float[7], -2.5f);
    ASSERT_EQ(read.actions.size(), 3u);
    // The order is now that of the sorted list: index 0 holds type 2, index 1 type 8 and index 2
    // type 5, so the indices differ from those set on node.
    EXPECT_FLOAT_EQ(read.actions[0].time, 0.5f);
    EXPECT_FLOAT_EQ(read.actions[0].param_float[3], 12.75f);
    EXPECT_EQ(read.actions[1].param_int[7], -3);
    EXPECT_EQ(read.actions[1].exp, 1);
    EXPECT_FLOAT_EQ(read.actions[2].time, 2.0f);
}

TEST_F(LogicTextFormTest, AnIdOffsetMovesTheNodeAndTheNodesItsActionsName)
{
    LogicNode node(0.0f, 0.0f);
    node.ID = 4;
    node.conditions = {Command(1, 0.0f, 5)};
    node.actions = {Command(1, 0.0f, 5), Command(3, 0.0f, 6), Command(4, 0.0f, 7)};
    const DataElement& element = ThroughDocument([&](DataElement& target) { node.WriteText(target); });

    LogicNode read(0.0f, 0.0f);
    // Actions of types 1 and 3 name nodes, so 5 and 6 become 105 and 106. The 7 of action type 4
    // stays, and so does the condition's 5: type 1 names a node among actions but not among
    // conditions.
    read.ReadText(element, 100);

    EXPECT_EQ(read.ID, 104);
    EXPECT_EQ(read.conditions[0].param_int[0], 5);
    EXPECT_EQ(read.actions[0].param_int[0], 105);
    EXPECT_EQ(read.actions[1].param_int[0], 106);
    EXPECT_EQ(read.actions[2].param_int[0], 7);
}

TEST_F(LogicTextFormTest, CommandReadsExpAsAFlagAndOnlyAPositiveOffsetMovesItsNode)
{
    struct Case
    {
        std::int32_t exp;
        std::int32_t idOffset;
        std::uint8_t expectedExp;
        std::int32_t expectedNode;
    };
    // An exp of 5 reads as 1 and one of -1 as 0, so the flag is not simply "other than zero".
    // Offset -3 leaves node 8 alone, while offset 2 gives 8 + 2 = 10.
    for (const Case& entry : {Case{5, 0, 1, 8}, Case{-1, -3, 0, 8}, Case{0, 2, 0, 10}})
    {
        SCOPED_TRACE(testing::Message() << "exp " << entry.exp << " offset " << entry.idOffset);
        const DataElement& element = ThroughDocument([&](DataElement& target) {
            Command(2, 1.0f, 8).WriteText(target);
            // WriteText has already added exp, so it is taken out first; otherwise the element
            // would hold two attributes of that name.
            target.RemoveAttributeByName("exp");
            target.AddI32("exp", entry.exp);
        });
        LogicCommand read;
        read.ReadText(element, entry.idOffset);
        EXPECT_EQ(read.exp, entry.expectedExp);
        EXPECT_EQ(read.param_int[0], entry.expectedNode);
    }
}

TEST_F(LogicTextFormTest, MissingNamesAreWrittenAsNoNameAndGroupsKeepTheirRectangle)
{
    LogicNode unnamed(0.0f, 0.0f);
    // A null name is written as the text "No Name". To the reader that is a name like others, so
    // the group below comes back with this text and not with null.
    unnamed.SetName(nullptr);
    const DataElement& node = ThroughDocument([&](DataElement& target) { unnamed.WriteText(target); });
    EXPECT_STREQ(ElementAttributes(&node).GetString("name"), NamedObject::kNoName);

    LogicGroup group(0.1f, 0.2f, 0.75f, 1.5f);
    group.SetName(nullptr);
    const DataElement& element = ThroughDocument([&](DataElement& target) { group.WriteText(target); });
    LogicGroup read(0.0f, 0.0f, 0.0f, 0.0f);
    read.ReadText(element);
    EXPECT_STREQ(read.GetName(), "No Name");
    EXPECT_FLOAT_EQ(read.x1, 0.1f);
    EXPECT_FLOAT_EQ(read.y1, 0.2f);
    EXPECT_FLOAT_EQ(read.x2, 0.75f);
    EXPECT_FLOAT_EQ(read.y2, 1.5f);
}
