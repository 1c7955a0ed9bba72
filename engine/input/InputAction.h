#pragma once

#include "core/ObjectLabel.h"

#include <cstdint>

// A named input action. The input manager keys actions by the hash of their
// name and owns the ones registered with it, deleting them through this base.
class InputAction
{
public:
    explicit InputAction(const char* name) : label_(ObjectLabel::kNoOwner, name, nullptr) {}
    InputAction(std::intptr_t owner, const char* name, const char* description) : label_(owner, name, description) {}
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;
    virtual ~InputAction() = default;

    ObjectLabel& GetLabel() { return label_; }
    const ObjectLabel& GetLabel() const { return label_; }
    const char* GetName() const { return label_.GetName(); }

private:
    ObjectLabel label_;
};
