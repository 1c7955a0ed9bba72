/*
 * Saving a descriptor leaves the writer untouched and answers 0.
 */
#include "script/PropertyDescriptor.h"

int PropertyDescriptor::Save(DataWriter&) const
{
    return 0;
}
