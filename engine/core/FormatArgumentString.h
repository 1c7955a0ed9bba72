#pragma once

#include "core/FormatArgument.h"
#include "core/String.h"

// A narrow text, UTF-8 where it holds characters; wide formatting converts
// it. The format part of a placeholder is not used.
class FormatArgumentString : public FormatArgument
{
public:
    explicit FormatArgumentString(const String& text) : text_(text) {}

    FormatArgument* Clone() const override;
    void ToString(String& result, const String& format) const override;
    void ToWString(WString& result, const String& format) const override;

private:
    String text_;
};
