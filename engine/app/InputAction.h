#pragma once

#include "core/ObjectLabel.h"

// A named input action. The input manager keys actions by the hash of their
// name and owns the ones registered with it.
class InputAction
{
public:
    explicit InputAction(const char* name) : label_(ObjectLabel::kNoOwner, name, nullptr) {}
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    ObjectLabel& GetLabel() { return label_; }
    const ObjectLabel& GetLabel() const { return label_; }
    const char* GetName() const { return label_.GetName(); }

private:
    ObjectLabel label_;
};
