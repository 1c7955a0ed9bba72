#pragma once

#include "core/DataElement.h"
#include "core/DataFlavoured.h"

// An element of an XML document.
class XmlDataElement : public DataFlavoured<DataElement, DataFlavour::kXml>
{
public:
    using DataFlavoured::DataFlavoured;
};
