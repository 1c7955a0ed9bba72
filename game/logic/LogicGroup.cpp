/*
 * Stores a group's rectangle and name as element attributes and reads them back; both methods must
 * use the same five keys, or a written group would not read back whole.
 */
#include "game/logic/LogicGroup.h"

#include "core/DataElement.h"
#include "core/ElementAttributes.h"

void LogicGroup::WriteText(DataElement& element) const
{
    element.AddFloat("x1", x1);
    element.AddFloat("y1", y1);
    element.AddFloat("x2", x2);
    element.AddFloat("y2", y2);
    element.AddString("name", GetDisplayName());
}

void LogicGroup::ReadText(const DataElement& element)
{
    ElementAttributes attributes(&element);
    x1 = attributes.GetFloat("x1");
    y1 = attributes.GetFloat("y1");
    x2 = attributes.GetFloat("x2");
    y2 = attributes.GetFloat("y2");
    SetName(attributes.GetString("name"));
}
