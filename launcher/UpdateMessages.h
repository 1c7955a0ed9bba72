#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the update check and the download tell the user in words. Each
// message is a key of the launcher's translation bundle, with the English
// text shown when no bundle has the key; "{0}" in a text stands for the
// message's figure: a number, or a size as DownloadCaption::SizeText
// writes it.
class UpdateMessages
{
public:
    enum class Id
    {
        // While the server is asked for the installer.
        kAsking,
        // Why the server gave no installer, or no update file; the installer
        // is asked for again after a pause.
        kNotFound,
        kServerError,
        kRedirects,
        kUnreached,
        kSilent,
        kNoInstaller,
        kRetry,
        // While no byte of the installer has come for a while; gone once
        // bytes come again or the download ends.
        kStalled,
        // Why a download that did not finish ended.
        kSkipped,
        kGivenUp,
        kCut,
        kDamaged,
        kNoSize,
        kTooLarge,
        kUnverifiable,
        kBadAddress,
        kNotSaved,
        // Why the update check could not tell whether an update is offered.
        kNoUpdateFile,
        kBadUpdateFile,
        kBadUpdateAddress,
        kNotInstalled,
    };

    struct Entry
    {
        Id id;
        const char* key;
        const char* english;
    };

    static std::span<const Entry> All();
    // The translation of the message, or its English text, with its number
    // or its figure.
    static std::string Text(Id id, std::uint64_t number = 0);
    static std::string Text(Id id, const std::string& figure);
    // Why a server gave no file, by the status of its answer (0: no answer
    // at all, HttpAnswer::kTimedOut: none in time): the message, and the
    // one for a missing file, which the installer and the update file word
    // differently.
    static Id OfRefusal(int status, Id notFound, Id noFile);
};
