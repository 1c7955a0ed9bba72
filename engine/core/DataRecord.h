#pragma once

#include "core/String.h"

// Base of the records through which a codec exposes its current node. They
// all read one name, the codec's: an element's or attribute's name, or the
// text of a text node.
class DataRecord
{
public:
    explicit DataRecord(const String& name) : name_(&name) {}

    const String& GetName() const { return *name_; }

private:
    const String* name_;
};
