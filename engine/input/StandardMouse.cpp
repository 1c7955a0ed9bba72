/*
 * Names the device, then leaves the remaining setup to Mouse.
 */
#include "input/StandardMouse.h"

void StandardMouse::Init()
{
    SetName("Standard Mouse");
    Mouse::Init();
}
