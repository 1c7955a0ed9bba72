#pragma once

#include "core/DataDocumentNode.h"
#include "core/DataFlavoured.h"

// The header node of a chunk-form document.
class BinaryDataDocumentNode : public DataFlavoured<DataDocumentNode, DataFlavour::kBinary>
{
public:
    using DataFlavoured::DataFlavoured;
};
