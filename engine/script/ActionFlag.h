/*
 * Holds a boolean beside a label set at construction; copying is barred, so each flag stays one
 * object that ActionFlagRegistry can tell by its address.
 */
#pragma once

#include "core/ObjectLabel.h"

#include <cstdint>

// A named boolean, false when made.
class ActionFlag
{
public:
    ActionFlag(std::intptr_t owner, const char* name, const char* description) : label_(owner, name, description) {}
    ActionFlag(const ActionFlag&) = delete;
    ActionFlag& operator=(const ActionFlag&) = delete;

    const ObjectLabel& GetLabel() const { return label_; }
    bool GetValue() const { return value_; }
    void SetValue(bool value) { value_ = value; }

private:
    ObjectLabel label_;
    bool value_ = false;
};
