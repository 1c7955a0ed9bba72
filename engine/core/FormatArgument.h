#pragma once

class String;
class WString;

// One value for String::Format and WString::Format: it renders itself. The
// format text is what follows the ',' of a placeholder ("{0,fmt}").
class FormatArgument
{
public:
    FormatArgument() = default;
    FormatArgument(const FormatArgument&) = default;
    FormatArgument& operator=(const FormatArgument&) = default;
    virtual ~FormatArgument() = default;

    // Null when no memory can be had.
    virtual FormatArgument* Clone() const = 0;
    virtual void ToString(String& result, const String& format) const = 0;
    virtual void ToWString(WString& result, const String& format) const = 0;
};
