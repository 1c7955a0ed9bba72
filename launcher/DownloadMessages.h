#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the download tells the user in words. Each message is a key of the
// launcher's translation bundle, with the English text shown when no
// bundle has the key; "{0}" in a text stands for the message's number.
class DownloadMessages
{
public:
    enum class Id
    {
        // While the server is asked for the installer.
        kAsking,
        // Why the server gave no installer; it is asked again after a pause.
        kNotFound,
        kServerError,
        kRedirects,
        kUnreached,
        kSilent,
        kRetry,
        // Why a download that did not finish ended.
        kSkipped,
        kStalled,
        kCut,
        kDamaged,
        kNoSize,
        kUnverifiable,
        kBadAddress,
        kNotSaved,
    };

    struct Entry
    {
        Id id;
        const char* key;
        const char* english;
    };

    static std::span<const Entry> All();
    // The translation of the message, or its English text, with its number.
    static std::string Text(Id id, std::uint64_t number = 0);
};
