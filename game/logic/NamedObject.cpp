/*
 * Turns a C string into the optional name, null meaning none.
 */
#include "game/logic/NamedObject.h"

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name_.reset();
    else
        name_.emplace(name);
}
