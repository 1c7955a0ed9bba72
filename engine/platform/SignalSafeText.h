#pragma once

#include <cstddef>
#include <cstdint>

// Text put together in a fixed buffer without the heap, locks or locale, so
// that a signal handler may build and write it. What does not fit is cut
// off and remembered as truncated.
class SignalSafeText
{
public:
    static constexpr std::size_t kCapacity = 8192;

    SignalSafeText() { text_[0] = '\0'; }

    void Clear();
    SignalSafeText& Append(const char* text);
    SignalSafeText& AppendDecimal(std::int64_t value);
    // "0x" and exactly digits hexadecimal digits (1 to 16).
    SignalSafeText& AppendHex(std::uint64_t value, int digits = 16);
    // The format's first "%s" takes the text and its first "%d" the number;
    // any further ones are left out.
    SignalSafeText& AppendFormat(const char* format, const char* text, std::int64_t number);

    const char* CStr() const { return text_; }
    std::size_t Length() const { return length_; }
    bool IsTruncated() const { return truncated_; }
    // Writes everything, going on after short writes and interruptions.
    bool WriteTo(int fd) const;

private:
    void AppendChar(char byte);

    char text_[kCapacity + 1];
    std::size_t length_ = 0;
    bool truncated_ = false;
};
