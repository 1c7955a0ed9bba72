#pragma once

#include "DemoSetFolder.h"

// The set's models (".mod") and beside each its animation (".ani") of the
// same name, whose nodes are the model's dummies and moving parts.
class ModelFilesWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
