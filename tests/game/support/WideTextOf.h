#pragma once

#include "core/WString.h"

#include <string>

// The units of a wide text, for comparing with u"" literals.
inline std::u16string WideTextOf(const WString& text)
{
    return std::u16string(text.CStr(), text.Length());
}
