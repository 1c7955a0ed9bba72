/*
 * Builds the download's messages from a fixed table of id, bundle key and English text. Text finds
 * the entry for the id, asks the translation bundles for its key, falls back to the English text
 * when they have none, and then puts the number in place of the mark. The table is a constant with
 * static lifetime, so the view All returns stays valid.
 */
#include "launcher/DownloadMessages.h"

#include "core/String.h"
#include "core/WString.h"
#include "script/TranslationBundles.h"

#include <array>

namespace
{
    using MessageEntry = DownloadMessages::Entry;
    using MessageId = DownloadMessages::Id;

    constexpr const char* kMessageNumberMark = "{0}";

    constexpr std::array kMessageEntries{
        MessageEntry{MessageId::kAsking, "launcher.download.asking", "Asking for the installer"},
        MessageEntry{MessageId::kNotFound, "launcher.download.notfound", "Server has no installer"},
        MessageEntry{MessageId::kServerError, "launcher.download.servererror", "Server error {0}"},
        MessageEntry{MessageId::kRedirects, "launcher.download.redirects", "Too many redirects"},
        MessageEntry{MessageId::kUnreached, "launcher.download.unreached", "Server not reached"},
        MessageEntry{MessageId::kSilent, "launcher.download.silent", "Server does not answer"},
        MessageEntry{MessageId::kRetry, "launcher.download.retry", "Asking again in {0} s"},
        MessageEntry{MessageId::kSkipped, "launcher.download.skipped", "Download skipped"},
        MessageEntry{MessageId::kStalled, "launcher.download.stalled", "Server stopped sending"},
        MessageEntry{MessageId::kCut, "launcher.download.cut", "Connection lost"},
        MessageEntry{MessageId::kDamaged, "launcher.download.damaged", "File damaged or altered"},
        MessageEntry{MessageId::kNoSize, "launcher.download.nosize", "No usable size given"},
        MessageEntry{MessageId::kUnverifiable, "launcher.download.unverifiable", "Cannot check the file"},
        MessageEntry{MessageId::kBadAddress, "launcher.download.badaddress", "Bad installer address"},
        MessageEntry{MessageId::kNotSaved, "launcher.download.notsaved", "Installer not saved"},
    };

    const MessageEntry& MessageEntryOf(MessageId id)
    {
        // Matches by id and not by position, so the table need not follow the order of the enum.
        for (const MessageEntry& entry : kMessageEntries)
        {
            if (entry.id == id)
                return entry;
        }
        // An id without an entry gets the first one, the asking message, so the caller has a valid
        // reference in every case.
        return kMessageEntries.front();
    }
} // namespace

std::span<const DownloadMessages::Entry> DownloadMessages::All()
{
    return kMessageEntries;
}

std::string DownloadMessages::Text(Id id, std::uint64_t number)
{
    const Entry& entry = MessageEntryOf(id);
    const WString* translation = TranslationBundles::Get().Find(entry.key);
    // The std::string copies the characters before the temporary String is destroyed at the end of
    // this statement.
    std::string text = translation != nullptr ? std::string(String(*translation).CStr()) : entry.english;
    // Only the first mark is replaced, and a text without one drops the number: in English, kRetry
    // with 5 gives "Asking again in 5 s", while kCut ignores it.
    const std::size_t mark = text.find(kMessageNumberMark);
    if (mark != std::string::npos)
        text.replace(mark, std::char_traits<char>::length(kMessageNumberMark), std::to_string(number));
    return text;
}
