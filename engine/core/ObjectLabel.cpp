/*
 * Fills and empties a label's texts; the constructor skips only null, while the setters also skip
 * "".
 */
#include "core/ObjectLabel.h"

ObjectLabel::ObjectLabel(std::intptr_t owner, const char* name, const char* description) : owner_(owner)
{
    if (name)
        name_.AssignCString(name);
    if (description && kStoresDescriptions)
        description_.AssignCString(description);
}

void ObjectLabel::SetName(const char* name)
{
    if (name && *name)
        name_.AssignCString(name);
}

void ObjectLabel::SetDescription(const char* description)
{
    if (description && *description && kStoresDescriptions)
        description_.AssignCString(description);
}

void ObjectLabel::Clear()
{
    // Clear is how a label loses its texts, since the setters ignore empty ones.
    owner_ = kNoOwner;
    name_.Clear();
    description_.Clear();
}
