#pragma once

#include "core/DataAttribute.h"
#include "core/DataFlavoured.h"
#include "core/DataNode.h"

// An attribute of a chunk-form document.
class BinaryDataAttribute : public DataFlavoured<DataAttribute, DataFlavour::kBinary>
{
public:
    using DataFlavoured::DataFlavoured;
};
