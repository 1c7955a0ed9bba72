/*
 * Writes a logic command as attributes of a data element and reads it back, with one integer and
 * one float attribute per parameter slot. Both directions build the slot names through one helper,
 * so they cannot drift apart.
 */
#include "game/logic/LogicCommand.h"

#include "core/DataElement.h"
#include "core/ElementAttributes.h"

#include <cstdio>

namespace
{
struct LogicParamNames
{
    explicit LogicParamNames(int k)
    {
        std::snprintf(integer, sizeof integer, "param_int%d", k);
        std::snprintf(real, sizeof real, "param_float%d", k);
    }

    char integer[24];
    char real[24];
};
} // namespace

void LogicCommand::WriteText(DataElement& element) const
{
    element.AddI32("type", type);
    element.AddI32("exp", exp);
    element.AddFloat("time", time);
    for (int k = 0; k < kParamCount; ++k)
    {
        const LogicParamNames names(k);
        element.AddI32(names.integer, param_int[k]);
        element.AddFloat(names.real, param_float[k]);
    }
}

void LogicCommand::ReadText(const DataElement& element, std::int32_t idOffset)
{
    ElementAttributes attributes(&element);
    type = attributes.GetInt("type");
    // Any positive number reads as 1 and the rest as 0.
    exp = attributes.GetInt("exp") > 0 ? 1 : 0;
    time = attributes.GetFloat("time");
    for (int k = 0; k < kParamCount; ++k)
    {
        const LogicParamNames names(k);
        param_int[k] = attributes.GetInt(names.integer);
        param_float[k] = attributes.GetFloat(names.real);
    }
    // The type has to be read before this, since NamesNode looks at it. With an offset of 100, a
    // type 2 command for node 5 then names node 105.
    if (idOffset > 0 && NamesNode())
        param_int[0] = ShiftId(param_int[0], idOffset);
}
