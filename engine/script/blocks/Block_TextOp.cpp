/*
 * Computes a text from the blocks on its pins by the operation number in m_opType. Execute lets
 * one run per frame through, then Compute picks the case, reads the pin blocks and stores into the
 * inherited string. The script half offers operations as plain functions that take their operands
 * as arguments and write to the Text they are called on, using neither pins nor m_opType. Both
 * halves share the TextOperations helpers, so a change there shows in graphs and scripts alike.
 */
#include "script/blocks/Block_TextOp.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockOperationList.h"
#include "script/blocks/BlockScriptRegistrar.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/TextOperations.h"

#include <array>
#include <utility>

using namespace AngelScript;

namespace
{
    // Each value is also the index of its name in kTextOperationNames: kTextAppend is 3, and so is
    // the place of "Append". WriteFields stores the number, so moving an entry changes what a
    // stored graph means.
    enum TextOperation : std::int32_t
    {
        kTextSet,
        kTextTranslate,
        kTextReplace,
        kTextAppend,
        kTextLowercase,
        kTextUppercase,
        kTextGetSubtext,
        kTextDuplicate,
        kTextReplicate,
        kTextConvertToText,
        kTextBase64,
        kTextSha1,
    };

    // The array has kOperationCount entries however many are listed; leaving a name out would put
    // a null pointer at the end.
    constexpr std::array<const char*, Block_TextOp::kOperationCount> kTextOperationNames = {
        "Set",         "Translate",     "Replace",
        "Append",      "Lowercase",     "Uppercase",
        "GetSubtext",  "Duplicate",     "Replicate",
        "ConvertToText", "Base64",      "Sha1",
        "ScriptName",  "ScriptModule",  "ApplicationName",
        "ApplicationPath", "RelativeToAbsolutePath", "CorrectPath",
        "GetObjectName", "GetObjectClass"};

    constexpr BlockOperationList kTextOperations(kTextOperationNames);

    // The low half of an Integer's value, as the index and count operations
    // take it.
    std::int32_t LowHalf(const Block_Integer& integer)
    {
        // Going through the unsigned type keeps the low 32 bits: 4294967301 gives 5, and
        // 4294967295 gives -1.
        return static_cast<std::int32_t>(static_cast<std::uint64_t>(integer.GetValue()));
    }
}

void Block_TextOp::Reset()
{
    // The Text reset comes first because it sets the plain Text kind and name, which the next
    // lines replace.
    Block_Text::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Text) + BlockKindGuid(BlockKind::TextOp));
    SetName("Block_TextOp");
    BlockPin pin;
    pin.guid = BlockKindGuid(BlockKind::Text);
    pin.name.AssignCString("Text");
    // Compute finds its operands by position, so the order matters: on a block without earlier
    // pins, 0 to 2 are Text, 3 and 4 Integer, then 5 Float, 6 Vector and 7 Matrix.
    for (int text = 0; text < 3; ++text)
        AddPin(pin);
    pin.guid = BlockKindGuid(BlockKind::Integer);
    pin.name.AssignCString("Integer");
    AddPin(pin);
    AddPin(pin);
    for (const auto& [kind, name] : {std::pair{BlockKind::Float, "Float"}, std::pair{BlockKind::Vector, "Vector"},
                                     std::pair{BlockKind::Matrix, "Matrix"}})
    {
        pin.guid = BlockKindGuid(kind);
        pin.name.AssignCString(name);
        AddPin(pin);
    }
    // No operation has this number, so Compute changes nothing until an option is set.
    m_opType = -1;
}

void Block_TextOp::Execute()
{
    if (!ChangedThisFrame())
        return;
    // Names Block's version directly, because the one inherited from Block_Text is empty.
    Block::Execute();
    Compute();
}

// A pin with no block, or with one of the wrong kind, comes out of the cast as null. Pin 0 is
// needed by every operation and the others only where a case tests them; when a needed one is
// null, the text of the earlier run stays.
void Block_TextOp::Compute()
{
    auto* t0 = dynamic_cast<Block_Text*>(GetPinBlock(0));
    auto* t1 = dynamic_cast<Block_Text*>(GetPinBlock(1));
    auto* t2 = dynamic_cast<Block_Text*>(GetPinBlock(2));
    auto* n3 = dynamic_cast<Block_Integer*>(GetPinBlock(3));
    auto* n4 = dynamic_cast<Block_Integer*>(GetPinBlock(4));
    if (!t0)
        return;
    const String& text = t0->GetValue();
    switch (m_opType)
    {
    case kTextSet:
        if (!t1)
            return;
        // Unlike Duplicate, Set also writes the text into the block on pin 1, and without that
        // block it does nothing at all.
        t1->SetValue(text);
        SetValue(text);
        return;
    case kTextReplace:
        if (t1 && t2)
            SetValue(TextOperations::Replaced(text, t1->GetValue(), t2->GetValue()));
        return;
    case kTextAppend:
        // Builds the result directly in this block's own string instead of passing a finished one
        // to SetValue.
        if (t1)
            GetValue().AssignConcat(text, t1->GetValue());
        return;
    case kTextLowercase: SetValue(TextOperations::Lowercase(text)); return;
    case kTextUppercase: SetValue(TextOperations::Uppercase(text)); return;
    case kTextGetSubtext:
        if (n3 && n4)
            SetValue(TextOperations::Subtext(text, LowHalf(*n3), LowHalf(*n4)));
        return;
    case kTextDuplicate: SetValue(text); return;
    case kTextReplicate:
        // The count goes in at its full 64 bits here, while GetSubtext cuts its two numbers with
        // LowHalf.
        if (n3)
            TextOperations::Replicate(GetValue(), text, n3->GetValue());
        return;
    case kTextBase64: SetValue(TextOperations::Base64(text)); return;
    case kTextSha1: SetValue(TextOperations::Sha1(text)); return;
    // Takes in the -1 from Reset and any number without a case above; the text stays as it is.
    default: return;
    }
}

std::unique_ptr<Block> Block_TextOp::Clone() const
{
    return std::make_unique<Block_TextOp>(*this);
}

// The entry carries the addresses of m_opType and of this block, so a sheet is of use only while
// the block lives.
std::size_t Block_TextOp::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block_Text::DescribeProperties(sheet, flag);
    sheet += kTextOperations.SheetEntry("[TextOp{0|0|Operation:|VIRTUAL|" + AddressText(&m_opType) + "|" +
                                        AddressText(this) + "|Set op|4");
    return sheet.size();
}

void Block_TextOp::WriteFields(DataWriter& writer) const
{
    Block_Text::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
}

const char* Block_TextOp::OptionName(std::int32_t option) const
{
    return kTextOperations.Name(option);
}

namespace
{
    using TextValue = BlockScriptValue<Block_Text>;
    using IntegerValue = BlockScriptValue<Block_Integer>;

    const String& TextOf(TextValue& value)
    {
        return value.Get().GetValue();
    }
    // Returning the object itself lets a script use the result directly in a further call. The
    // object comes as the last parameter, after the script's own arguments, as in the other
    // functions here.
    TextValue& StoreText(const String& text, TextValue* self)
    {
        self->Get().SetValue(text);
        return *self;
    }

    // These two hand the object back untouched; they differ only in taking an argument, to match
    // the declarations they are registered under.
    TextValue& Unchanged(TextValue* self) { return *self; }
    TextValue& UnchangedBy(TextValue&, TextValue* self) { return *self; }
    TextValue& ReplaceOf(TextValue& a, TextValue& b, TextValue& c, TextValue* self)
    {
        return StoreText(TextOperations::Replaced(TextOf(a), TextOf(b), TextOf(c)), self);
    }
    TextValue& AppendOf(TextValue& a, TextValue& b, TextValue* self)
    {
        self->Get().GetValue().AssignConcat(TextOf(a), TextOf(b));
        return *self;
    }
    TextValue& LowercaseOf(TextValue& a, TextValue* self) { return StoreText(TextOperations::Lowercase(TextOf(a)), self); }
    TextValue& UppercaseOf(TextValue& a, TextValue* self) { return StoreText(TextOperations::Uppercase(TextOf(a)), self); }
    TextValue& SubtextOf(TextValue& a, IntegerValue& b, IntegerValue& c, TextValue* self)
    {
        return StoreText(TextOperations::Subtext(TextOf(a), LowHalf(b.Get()), LowHalf(c.Get())), self);
    }
    TextValue& DuplicateOf(TextValue& a, TextValue* self) { return StoreText(TextOf(a), self); }
    TextValue& ReplicateOf(TextValue& a, IntegerValue& b, TextValue* self)
    {
        TextOperations::Replicate(self->Get().GetValue(), TextOf(a), b.Get().GetValue());
        return *self;
    }
    TextValue& Base64Of(TextValue& a, TextValue* self) { return StoreText(TextOperations::Base64(TextOf(a)), self); }
    TextValue& Sha1Of(TextValue& a, TextValue* self) { return StoreText(TextOperations::Sha1(TextOf(a)), self); }
}

// Block_Text::RegisterScriptType must have run before this, since it creates the type "Text" these
// methods are added to. "Integer" must be known as well, because two declarations name it.
bool Block_TextOp::RegisterScriptMethods()
{
    BlockScriptRegistrar type("Text");
    type.Method("Text& Translate(Text&)", asFUNCTION(UnchangedBy));
    type.Method("Text& Replace(Text&, Text&, Text&)", asFUNCTION(ReplaceOf));
    type.Method("Text& Append(Text&, Text&)", asFUNCTION(AppendOf));
    type.Method("Text& Lowercase(Text&)", asFUNCTION(LowercaseOf));
    type.Method("Text& Uppercase(Text&)", asFUNCTION(UppercaseOf));
    type.Method("Text& GetSubtext(Text&, Integer&, Integer&)", asFUNCTION(SubtextOf));
    type.Method("Text& Duplicate(Text&)", asFUNCTION(DuplicateOf));
    type.Method("Text& Replicate(Text&, Integer&)", asFUNCTION(ReplicateOf));
    type.Method("Text& Base64(Text&)", asFUNCTION(Base64Of));
    type.Method("Text& Sha1(Text&)", asFUNCTION(Sha1Of));
    type.Method("Text& ApplicationName()", asFUNCTION(Unchanged));
    type.Method("Text& ApplicationPath()", asFUNCTION(Unchanged));
    type.Method("Text& RelativeToAbsolutePath(Text&)", asFUNCTION(UnchangedBy));
    type.Method("Text& CorrectPath(Text&)", asFUNCTION(UnchangedBy));
    return type.Ok();
}
