#pragma once

#include "core/DataAttribute.h"
#include "core/DataFlavoured.h"
#include "core/DataNode.h"

// An attribute of an XML document.
class XmlDataAttribute : public DataFlavoured<DataAttribute, DataFlavour::kXml>
{
public:
    using DataFlavoured::DataFlavoured;
};
