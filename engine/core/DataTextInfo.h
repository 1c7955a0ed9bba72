#pragma once

#include "core/DataRecord.h"

// A text node being read; the text is the shared name.
struct DataTextInfo : DataRecord
{
    using DataRecord::DataRecord;
};
