#pragma once

#include <string>
#include <string_view>

// Text that came from outside (a file, the console, the network) as one
// line of a log or a terminal shows it: nothing in it can end the line,
// move the cursor or start a terminal's control sequence.
namespace PrintableText
{
// Each control character written as "\n", "\t" or "\x1b" (C0, DEL and
// the C1 controls U+0080 to U+009F, as "\xc2\x9b"), and so is each byte
// that is no part of well-formed UTF-8; every other character stays as
// it is.
std::string Escaped(std::string_view text);
} // namespace PrintableText
