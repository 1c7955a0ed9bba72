/*
 * Renders a stored narrow text, copied as it stands for narrow results and converted from UTF-8
 * for wide ones.
 */
#include "core/FormatArgumentString.h"

#include "core/WString.h"

#include <new>

FormatArgument* FormatArgumentString::Clone() const
{
    return new (std::nothrow) FormatArgumentString(*this);
}

void FormatArgumentString::ToString(String& result, const String&) const
{
    result = text_;
}

void FormatArgumentString::ToWString(WString& result, const String&) const
{
    result.AssignUtf8String(text_);
}
