/*
 * Keeps one string in a block and carries it to other blocks, the property sheet, the watch line,
 * the stored fields and scripts. A copy between blocks goes from AssignFrom through the virtual
 * CopyValueFrom to SetValue, so a derived kind can step in at either of the last two. Scripts
 * reach the string through two free functions registered as methods.
 */
#include "script/blocks/Block_Text.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/BlockWatch.h"

using namespace AngelScript;

// The block answers for itself at level == depth, and its string answers as child 0. In other
// cases line keeps what it held.
void Block_Text::DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                               std::string& line) const
{
    if (level == depth)
        line = AddressText(this) + " Block_Text";
    else if (BlockWatchChild(path, depth, level, 1) == 0)
        line = AddressText(m_stringValue.CStr()) + " String m_stringValue " + m_stringValue.CStr();
}

std::int32_t Block_Text::WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const
{
    return BlockWatchIndex(path, depth, level, 1);
}

void Block_Text::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Text));
    SetName("Block_Text");
    m_stringValue.MakeEmpty();
}

std::unique_ptr<Block> Block_Text::Clone() const
{
    return std::make_unique<Block_Text>(*this);
}

std::size_t Block_Text::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    sheet += "[Text{0|0|m_stringValue|TEXTBOX|" + AddressText(&m_stringValue) + "|1|10|0}]";
    return sheet.size();
}

void Block_Text::AssignFrom(Block& other)
{
    CopyValueFrom(other);
}

void Block_Text::CopyValueFrom(Block& other)
{
    // Derived kinds such as TextOp pass the cast too.
    if (auto* source = dynamic_cast<Block_Text*>(&other))
        SetValue(source->GetValue());
}

void Block_Text::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteString("m_stringValue", m_stringValue.CStr());
}

namespace
{
    using TextValue = BlockScriptValue<Block_Text>;
    using StringValue = BlockScriptValue<String>;

    void SetTextOf(StringValue& text, TextValue* self)
    {
        self->Get().SetValue(text.Get());
    }
    StringValue& GetTextOf(TextValue* self)
    {
        return StringValue::View(self->Get().GetValue());
    }
}

bool Block_Text::RegisterScriptType()
{
    // The engine must know String before Text's methods can name it in their declarations.
    const bool stringOk = RegisterPlainBlockScriptType<String>("String");
    BlockScriptRegistrar text("Text");
    RegisterBlockScriptType<Block_Text>(text);
    text.Method("void SetText(String&)", asFUNCTION(SetTextOf));
    text.Method("String& GetText()", asFUNCTION(GetTextOf));
    return stringOk && text.Ok();
}
