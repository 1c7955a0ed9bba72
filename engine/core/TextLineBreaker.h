#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Breaks a UTF-8 text into lines no wider than a width, at blanks where it
// can and inside a word only when the word alone is too wide. The caller
// measures: its function gives a piece's width in the unit of the width.
class TextLineBreaker
{
public:
    using Measure = std::function<float(std::string_view piece)>;

    // An empty text gives one empty line; blanks at a break are dropped. A
    // character wider than the width still gets a line of its own.
    static std::vector<std::string> Break(std::string_view text, float width, const Measure& measure);
};
