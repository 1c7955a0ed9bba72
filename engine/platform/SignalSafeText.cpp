/*
 * Builds text in the object's own buffer and sends it out with plain write calls. The appending
 * methods end in AppendChar, which checks the capacity and moves the closing NUL, so the text is a
 * C string after each step.
 */
#include "platform/SignalSafeText.h"

#include <cerrno>
#include <unistd.h>

void SignalSafeText::Clear()
{
    length_ = 0;
    truncated_ = false;
    text_[0] = '\0';
}

void SignalSafeText::AppendChar(char byte)
{
    // The buffer has one byte more than kCapacity, so the NUL still fits behind a full text.
    if (length_ == kCapacity)
    {
        truncated_ = true;
        return;
    }
    text_[length_++] = byte;
    text_[length_] = '\0';
}

SignalSafeText& SignalSafeText::Append(const char* text)
{
    for (; text && *text; ++text)
        AppendChar(*text);
    return *this;
}

SignalSafeText& SignalSafeText::AppendDecimal(std::int64_t value)
{
    // Through the unsigned magnitude, so that the lowest value has one too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // A magnitude has at most 19 digits. They are stored lowest first and appended backwards: -42
    // stores 2, 4 and gives "-42".
    char digits[20];
    int count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        AppendChar('-');
    while (count > 0)
        AppendChar(digits[--count]);
    return *this;
}

SignalSafeText& SignalSafeText::AppendHex(std::uint64_t value, int digits)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    // The clamp keeps the shift below between 0 and 60. Higher digits are dropped: 0x1234 with 2
    // digits gives 0x34.
    if (digits < 1)
        digits = 1;
    if (digits > 16)
        digits = 16;
    Append("0x");
    for (int digit = digits - 1; digit >= 0; --digit)
        AppendChar(kHexDigits[(value >> (digit * 4)) & 0xF]);
    return *this;
}

SignalSafeText& SignalSafeText::AppendFormat(const char* format, const char* text, std::int64_t number)
{
    bool textUsed = false;
    bool numberUsed = false;
    for (const char* at = format; at && *at; ++at)
    {
        if (at[0] == '%' && at[1] == 's')
        {
            if (!textUsed)
                Append(text);
            textUsed = true;
            ++at;
        }
        else if (at[0] == '%' && at[1] == 'd')
        {
            if (!numberUsed)
                AppendDecimal(number);
            numberUsed = true;
            ++at;
        }
        else
            AppendChar(*at);
    }
    return *this;
}

bool SignalSafeText::WriteTo(int fd) const
{
    std::size_t written = 0;
    while (written < length_)
    {
        const ssize_t result = write(fd, text_ + written, length_ - written);
        // Nothing was written, so the same bytes are tried again.
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t>(result);
    }
    return true;
}
