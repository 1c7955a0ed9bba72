#pragma once

#include "core/String.h"

#include <optional>

// The base of logic nodes and groups: an object with a name of its own,
// which may be missing.
class NamedObject
{
public:
    // What stands in for a missing name wherever a name is shown or written.
    static constexpr const char* kNoName = "No Name";

    NamedObject() = default;
    // Null leaves the object without a name.
    explicit NamedObject(const char* name) { SetName(name); }
    virtual ~NamedObject() = default;
    NamedObject(const NamedObject&) = default;
    NamedObject& operator=(const NamedObject&) = default;

    // Null when there is no name.
    const char* GetName() const { return name_ ? name_->CStr() : nullptr; }
    const char* GetDisplayName() const { return name_ ? name_->CStr() : kNoName; }
    const std::optional<String>& GetNameText() const { return name_; }
    void SetName(const char* name);
    void SetName(std::optional<String> name) { name_ = std::move(name); }

private:
    std::optional<String> name_;
};
