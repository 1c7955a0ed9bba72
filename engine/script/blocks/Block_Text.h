#pragma once

#include "core/String.h"
#include "script/blocks/Block.h"

// A block holding one text of bytes; also the script value type "Text",
// whose text is the script type "String".
class Block_Text : public Block
{
public:
    void DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                       std::string& line) const override;
    std::int32_t WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const override;
    // Empties the text, keeping its buffer; the pins and the rest of the
    // block stay.
    void Reset() override;
    void Execute() override {}
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Text"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // Takes the text of another block of the Text family; nothing for any
    // other block.
    void AssignFrom(Block& other) override;
    virtual void CopyValueFrom(Block& other);
    virtual void SetValue(const String& value) { m_stringValue.AssignString(value); }
    virtual String& GetValue() { return m_stringValue; }
    const String& GetValue() const { return m_stringValue; }
    void WriteFields(DataWriter& writer) const override;

    // The script types "String" and "Text"; false when the engine refused a
    // part of them.
    static bool RegisterScriptType();

private:
    String m_stringValue;
};
