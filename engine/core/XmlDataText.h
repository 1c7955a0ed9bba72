#pragma once

#include "core/DataText.h"
#include "core/DataFlavoured.h"

// A text node of an XML document.
class XmlDataText : public DataFlavoured<DataText, DataFlavour::kXml>
{
public:
    using DataFlavoured::DataFlavoured;
};
