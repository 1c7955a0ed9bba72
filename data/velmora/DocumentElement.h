#pragma once

// One element of a data document as the set writes it: a name and its
// attributes in writing order, each with the value type the game's reader
// asks for.

#include "core/ValueType.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class DocumentElement
{
public:
    using Value = std::variant<std::int32_t, float, Vec4Value, std::string>;

    explicit DocumentElement(std::string name) : name_(std::move(name)) {}

    DocumentElement& Int(std::string attribute, std::int32_t value) { return Add(std::move(attribute), value); }
    DocumentElement& Float(std::string attribute, float value) { return Add(std::move(attribute), value); }
    DocumentElement& Vector(std::string attribute, float x, float y, float z, float w = 0.0f)
    {
        return Add(std::move(attribute), Vec4Value{x, y, z, w});
    }
    DocumentElement& Text(std::string attribute, std::string value)
    {
        return Add(std::move(attribute), std::move(value));
    }

    const std::string& Name() const { return name_; }
    const std::vector<std::pair<std::string, Value>>& Attributes() const { return attributes_; }

private:
    DocumentElement& Add(std::string attribute, Value value)
    {
        attributes_.emplace_back(std::move(attribute), std::move(value));
        return *this;
    }

    std::string name_;
    std::vector<std::pair<std::string, Value>> attributes_;
};
