#pragma once

#include "core/String.h"
#include "core/TypedValue.h"

#include <cstdint>
#include <string_view>

// One named, typed value of an element.
class DataAttribute : public TypedValue
{
public:
    explicit DataAttribute(const char* name) : name_(name) {}
    // The name's bytes need no terminating zero.
    explicit DataAttribute(std::string_view name) : name_(name.data(), static_cast<std::uint32_t>(name.size())) {}
    // A STR attribute holding the text.
    DataAttribute(const char* name, const char* text) : name_(name) { SetString(text); }
    virtual ~DataAttribute() = default;
    DataAttribute(const DataAttribute&) = delete;
    DataAttribute& operator=(const DataAttribute&) = delete;

    const String& GetName() const { return name_; }
    std::uint32_t GetFlavour() const { return flavour_; }

protected:
    void SetFlavour(std::uint32_t flavour) { flavour_ = flavour; }

private:
    String name_;
    std::uint32_t flavour_ = 0;
};
