/*
 * Answers two yes-or-no questions about the display, one from the process environment and one from
 * a driver name, taking null as no.
 */
#include "platform/DisplayEnvironment.h"

#include <cstdlib>
#include <cstring>

bool DisplayEnvironment::IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

bool DisplayEnvironment::IsHeadlessDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}
