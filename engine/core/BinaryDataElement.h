#pragma once

#include "core/DataElement.h"
#include "core/DataFlavoured.h"

// An element of a chunk-form document.
class BinaryDataElement : public DataFlavoured<DataElement, DataFlavour::kBinary>
{
public:
    using DataFlavoured::DataFlavoured;
};
