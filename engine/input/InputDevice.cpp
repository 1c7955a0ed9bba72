/*
 * Gates class queries: a device that is not initialised or has no control set answers none.
 */
#include "input/InputDevice.h"

bool InputDevice::AnswersQuery(std::uint32_t controlClass, std::uint32_t control) const
{
    return initialised_ && controlSet_ && controlSet_->HasClass(controlClass) &&
           controlSet_->IsControlOfClass(controlClass, control);
}
