/*
 * Renders a stored UTF-16 text, passed on whole to wide results and replaced by a fixed marker in
 * narrow ones.
 */
#include "core/FormatArgumentWString.h"

#include "core/String.h"

#include <new>

FormatArgument* FormatArgumentWString::Clone() const
{
    return new (std::nothrow) FormatArgumentWString(*this);
}

void FormatArgumentWString::ToString(String& result, const String&) const
{
    result.AssignCString("(UTF-16)");
}

void FormatArgumentWString::ToWString(WString& result, const String&) const
{
    result.Assign(text_);
}
