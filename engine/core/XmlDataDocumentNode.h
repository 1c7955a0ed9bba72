#pragma once

#include "core/DataDocumentNode.h"
#include "core/DataFlavoured.h"

// The header node of an XML document.
class XmlDataDocumentNode : public DataFlavoured<DataDocumentNode, DataFlavour::kXml>
{
public:
    using DataFlavoured::DataFlavoured;
};
