/*
 * Reads values off the front of rest_, which shrinks as it goes. Each read calls Begin to skip
 * blanks, parses what follows, and on success stores the value and calls Finish to drop the used
 * text and count it. A failure sets failed_, which makes Begin refuse later reads.
 */
#include "game/app/ConsoleArguments.h"

#include <cctype>
#include <charconv>
#include <system_error>

bool ConsoleArguments::Begin()
{
    if (failed_)
        return false;
    while (!rest_.empty() && std::isspace(static_cast<unsigned char>(rest_.front())))
        rest_.remove_prefix(1);
    if (rest_.empty())
        failed_ = true;
    return !failed_;
}

bool ConsoleArguments::Finish(const char* end)
{
    // end must point into rest_ or just past it; what follows stays for the next read, so after 12
    // from "12ab" the word "ab" comes next.
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    ++count_;
    return true;
}

bool ConsoleArguments::Read(std::int32_t& value)
{
    if (!Begin())
        return false;
    // from_chars takes no plus sign, which a scan does.
    const std::size_t start = rest_.front() == '+' && rest_.size() > 1 && rest_[1] != '-' ? 1 : 0;
    std::int32_t read = 0;
    const auto [end, error] = std::from_chars(rest_.data() + start, rest_.data() + rest_.size(), read);
    if (error != std::errc())
    {
        failed_ = true;
        return false;
    }
    value = read;
    return Finish(end);
}

bool ConsoleArguments::Read(float& value)
{
    if (!Begin())
        return false;
    // A plus before a minus is left in place, so that "+-5" fails instead of reading as -5.
    const std::size_t start = rest_.front() == '+' && rest_.size() > 1 && rest_[1] != '-' ? 1 : 0;
    float read = 0.0f;
    const auto [end, error] = std::from_chars(rest_.data() + start, rest_.data() + rest_.size(), read);
    if (error != std::errc())
    {
        failed_ = true;
        return false;
    }
    value = read;
    return Finish(end);
}

bool ConsoleArguments::ReadHex(std::uint32_t& value)
{
    if (!Begin())
        return false;
    constexpr std::string_view prefix = "0x";
    if (!rest_.starts_with(prefix))
    {
        failed_ = true;
        return false;
    }
    std::uint32_t read = 0;
    // Starts past the prefix, which from_chars does not take itself: "0x1F" gives 31.
    const auto [end, error] = std::from_chars(rest_.data() + prefix.size(), rest_.data() + rest_.size(), read, 16);
    if (error != std::errc())
    {
        failed_ = true;
        return false;
    }
    value = read;
    return Finish(end);
}

bool ConsoleArguments::ReadWord(std::string& word, std::size_t maxLength)
{
    if (!Begin())
        return false;
    std::size_t length = 0;
    while (length < rest_.size() && !std::isspace(static_cast<unsigned char>(rest_[length])))
        ++length;
    word.assign(rest_.data(), length < maxLength ? length : maxLength);
    return Finish(rest_.data() + length);
}
