#pragma once

#include "core/String.h"

class RegistrationInfo;

// The XML user record a registration posts: <user> with login, names,
// e-mail, password and its confirmation, age and languages, in that order.
// Values are escaped, so no name can add or break elements.
namespace RegistrationRecord
{
    String Build(const RegistrationInfo& info);
}
