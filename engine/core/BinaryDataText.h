#pragma once

#include "core/DataText.h"
#include "core/DataFlavoured.h"

// A text node of a chunk-form document.
class BinaryDataText : public DataFlavoured<DataText, DataFlavour::kBinary>
{
public:
    using DataFlavoured::DataFlavoured;
};
