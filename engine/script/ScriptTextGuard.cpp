#include "script/ScriptTextGuard.h"

using namespace AngelScript;

bool ScriptTextGuard::IsAccepted(const char* text, std::size_t length) const
{
    if (!text)
        return true;
    bool afterReference = false;
    std::size_t position = 0;
    while (position < length)
    {
        asUINT tokenLength = 0;
        const asETokenClass kind = engine_.ParseToken(text + position, length - position, &tokenLength);
        const std::size_t step = tokenLength == 0 ? 1 : (tokenLength > length - position ? length - position : tokenLength);
        if (kind != asTC_WHITESPACE && kind != asTC_COMMENT)
        {
            const bool single = kind == asTC_KEYWORD && step == 1;
            if (afterReference && single && text[position] == '+')
                return false;
            afterReference = single && text[position] == '&';
        }
        position += step;
    }
    return true;
}
