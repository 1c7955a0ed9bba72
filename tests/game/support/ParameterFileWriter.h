#pragma once

#include "core/ValueType.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Parameter documents as the game's data tools write them: a list of
// elements, each with typed attributes, in the chunk or the XML form.
// Matrices are sixteen floats, row by row.
using ParameterMatrix = std::array<float, 16>;
using ParameterValue = std::variant<std::int32_t, float, Vec4Value, std::string, ParameterMatrix>;

struct ParameterElement
{
    std::string name;
    std::vector<std::pair<std::string, ParameterValue>> attributes;
};

std::vector<std::uint8_t> WriteParameterDocument(const std::vector<ParameterElement>& elements, bool xml);

// The changes replace or join the element's attributes.
ParameterElement WithChanges(ParameterElement element,
                             const std::vector<std::pair<std::string, ParameterValue>>& changes);
