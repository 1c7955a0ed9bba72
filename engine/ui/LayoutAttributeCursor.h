#pragma once

#include "core/DataElementReader.h"
#include "core/DataReader.h"
#include "core/DataValue.h"

#include <cstdint>
#include <string>

// The element and gadget attributes are read in a fixed order: the reader
// stands on the first one, and each later one is the next node. A node that
// is not the expected attribute gives that position's default but is used
// up all the same, as are the nodes that say nothing (an untagged attribute,
// the end of an element's attributes). The element's attributes end at the
// first other node, the next element above all: from there every read is a
// default, and that node is held for the caller's loop, which would
// otherwise step past it. Once the document ends every read is a default.
class LayoutAttributeCursor
{
public:
    explicit LayoutAttributeCursor(DataReader& reader) : reader_(reader) {}

    // The value when the current node is the named attribute, else null;
    // the next call first steps on.
    const DataValue* Take(const char* name)
    {
        const DataValue* value = TakeAny();
        return value != nullptr && DataNameIs(reader_.GetName()->GetName(), name) ? value : nullptr;
    }
    // The value when the current node is an attribute of any name.
    const DataValue* TakeAny()
    {
        if (!alive_)
            return nullptr;
        if (started_ && !reader_.Next())
        {
            alive_ = false;
            return nullptr;
        }
        started_ = true;
        const std::uint32_t node = reader_.GetNodeType();
        if (node != DataPullNode::kAttribute && node != DataPullNode::kNone)
        {
            alive_ = false;
            reader_.HoldNode();
            return nullptr;
        }
        if (node != DataPullNode::kAttribute || reader_.GetName() == nullptr)
            return nullptr;
        return reader_.GetValue();
    }
    std::uint8_t Byte(const char* name)
    {
        const DataValue* value = Take(name);
        return value != nullptr ? value->GetByte() : 0;
    }
    std::uint32_t U32(const char* name)
    {
        const DataValue* value = Take(name);
        return value != nullptr ? value->GetU32() : 0;
    }
    float Float(const char* name)
    {
        const DataValue* value = Take(name);
        return value != nullptr ? value->GetFloat() : 0.0f;
    }
    bool Bool(const char* name)
    {
        const DataValue* value = Take(name);
        return value != nullptr && value->GetBool();
    }
    std::string Text(const char* name)
    {
        const DataValue* value = Take(name);
        return value != nullptr ? std::string(value->GetStringValue().CStr()) : std::string();
    }

private:
    DataReader& reader_;
    bool started_ = false;
    bool alive_ = true;
};
