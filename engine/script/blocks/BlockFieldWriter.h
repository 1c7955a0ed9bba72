#pragma once

class DataWriter;

// Writes a block's fields as typed attributes of the current element, which
// the graph reader applies again by attribute name.
class BlockFieldWriter
{
public:
    virtual ~BlockFieldWriter() = default;

    virtual void WriteFields(DataWriter& writer) const = 0;
};
