#pragma once

#include "core/FormatArgument.h"
#include "core/WString.h"

// A UTF-16 text. Narrow formatting shows only a marker: narrow texts are
// never meant to carry user-interface text.
class FormatArgumentWString : public FormatArgument
{
public:
    explicit FormatArgumentWString(const WString& text) : text_(text) {}

    FormatArgument* Clone() const override;
    void ToString(String& result, const String& format) const override;
    void ToWString(WString& result, const String& format) const override;

private:
    WString text_;
};
