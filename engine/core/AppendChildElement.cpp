/*
 * Creates the element class that matches the parent's flavour, so that a child has the same
 * document form as its parent.
 */
#include "core/AppendChildElement.h"

#include "core/BinaryDataElement.h"
#include "core/XmlDataElement.h"

#include <memory>

DataElement* AppendChildElement(DataNode& parent, const char* name)
{
    std::unique_ptr<DataElement> element;
    switch (parent.GetFlavour())
    {
    case DataFlavour::kXml:
        element = std::make_unique<XmlDataElement>(name);
        break;
    case DataFlavour::kBinary:
        element = std::make_unique<BinaryDataElement>(name);
        break;
    default:
        element = std::make_unique<DataElement>(name);
        break;
    }
    // A refused element is still owned by the unique_ptr and freed on return.
    if (!parent.AppendChild(element.get()))
        return nullptr;
    return element.release();
}
