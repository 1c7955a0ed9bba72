#pragma once

#include "core/String.h"

#include <cstdint>

// The owner, name and description that gadgets, input actions and script
// objects carry. The owner is a pointer or an id, whichever the carrier uses.
class ObjectLabel
{
public:
    static constexpr std::intptr_t kNoOwner = -1;
    // Builds that drop descriptions to save memory turn this off.
    static constexpr bool kStoresDescriptions = true;

    ObjectLabel() = default;
    // Null texts leave the field empty.
    ObjectLabel(std::intptr_t owner, const char* name, const char* description);

    std::intptr_t GetOwner() const { return owner_; }
    void SetOwner(std::intptr_t owner) { owner_ = owner; }
    const char* GetName() const { return name_.CStr(); }
    const char* GetDescription() const { return description_.CStr(); }
    // Null and "" are ignored: a label is never renamed to nothing.
    void SetName(const char* name);
    void SetDescription(const char* description);
    void Clear();

private:
    std::intptr_t owner_ = kNoOwner;
    String name_;
    String description_;
};
