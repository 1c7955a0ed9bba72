/*
 * Turns message ids into the words the user reads, and the status of a request that brought no
 * file into the id that explains it. One constant table ties an id to its translation key and its
 * English text. Text finds the row, asks the translation bundles for the key and puts the figure
 * in place of the mark. No text is kept between calls, so each call asks the bundles again.
 */
#include "launcher/UpdateMessages.h"

#include "core/String.h"
#include "core/WString.h"
#include "script/TranslationBundles.h"
#include "services/HttpVocabulary.h"

#include <array>

namespace
{
    using MessageEntry = UpdateMessages::Entry;
    using MessageId = UpdateMessages::Id;

    constexpr const char* kMessageNumberMark = "{0}";

    // Rows are found by id, so their order is free but for the first, which also serves an id that
    // has no row. An Id added without a row would read "Asking for the installer".
    constexpr std::array kMessageEntries{
        MessageEntry{MessageId::kAsking, "launcher.download.asking", "Asking for the installer"},
        MessageEntry{MessageId::kNotFound, "launcher.download.notfound", "Server has no installer"},
        MessageEntry{MessageId::kServerError, "launcher.download.servererror", "Server error {0}"},
        MessageEntry{MessageId::kRedirects, "launcher.download.redirects", "Too many redirects"},
        MessageEntry{MessageId::kUnreached, "launcher.download.unreached", "Server not reached"},
        MessageEntry{MessageId::kSilent, "launcher.download.silent", "Server does not answer"},
        MessageEntry{MessageId::kNoInstaller, "launcher.download.noinstaller", "Server sent no installer"},
        MessageEntry{MessageId::kRetry, "launcher.download.retry", "Asking again in {0} s"},
        MessageEntry{MessageId::kStalled, "launcher.download.stalled", "Server stopped sending"},
        MessageEntry{MessageId::kSkipped, "launcher.download.skipped", "Download skipped"},
        MessageEntry{MessageId::kGivenUp, "launcher.download.givenup", "No data for {0} s"},
        MessageEntry{MessageId::kCut, "launcher.download.cut", "Connection lost"},
        MessageEntry{MessageId::kDamaged, "launcher.download.damaged", "File damaged or altered"},
        MessageEntry{MessageId::kNoSize, "launcher.download.nosize", "No usable size given"},
        MessageEntry{MessageId::kTooLarge, "launcher.download.toolarge", "Too large: {0}"},
        MessageEntry{MessageId::kUnverifiable, "launcher.download.unverifiable", "Cannot check the file"},
        MessageEntry{MessageId::kBadAddress, "launcher.download.badaddress", "Bad installer address"},
        MessageEntry{MessageId::kNotSaved, "launcher.download.notsaved", "Installer not saved"},
        MessageEntry{MessageId::kNoUpdateFile, "launcher.check.noupdatefile", "Update file not found"},
        MessageEntry{MessageId::kBadUpdateFile, "launcher.check.badupdatefile", "Update file unusable"},
        MessageEntry{MessageId::kBadUpdateAddress, "launcher.check.badaddress", "Bad update address"},
        MessageEntry{MessageId::kNotInstalled, "launcher.check.notinstalled", "No installed version"},
    };

    const MessageEntry& MessageEntryOf(MessageId id)
    {
        for (const MessageEntry& entry : kMessageEntries)
        {
            if (entry.id == id)
                return entry;
        }
        return kMessageEntries.front();
    }
} // namespace

std::span<const UpdateMessages::Entry> UpdateMessages::All()
{
    return kMessageEntries;
}

// Returns only the id: the status itself is not in it, so a caller that wants it in the words of
// kServerError must hand it to Text as the number.
UpdateMessages::Id UpdateMessages::OfRefusal(int status, Id notFound, Id noFile)
{
    if (status == 0)
        return Id::kUnreached;
    if (status == HttpAnswer::kTimedOut)
        return Id::kSilent;
    // An answer that says success and carries no file, such as a bare
    // status line that the server closes.
    if (status >= 200 && status <= 299)
        return noFile;
    if (status >= 300 && status <= 399)
        return Id::kRedirects;
    if (status == 404 || status == 410)
        return notFound;
    // All that is left ends here, 403 as well as 500.
    return Id::kServerError;
}

std::string UpdateMessages::Text(Id id, std::uint64_t number)
{
    return Text(id, std::to_string(number));
}

std::string UpdateMessages::Text(Id id, const std::string& figure)
{
    const Entry& entry = MessageEntryOf(id);
    const WString* translation = TranslationBundles::Get().Find(entry.key);
    // The converted String is a temporary that is gone after this statement, so its characters are
    // copied into text.
    std::string text = translation != nullptr ? std::string(String(*translation).CStr()) : entry.english;
    const std::size_t mark = text.find(kMessageNumberMark);
    // Only the first mark is replaced: kRetry with 30 gives "Asking again in 30 s" in English. A
    // text without the mark stays as it is and the figure is dropped, which is why number can
    // default to 0.
    if (mark != std::string::npos)
        text.replace(mark, std::char_traits<char>::length(kMessageNumberMark), figure);
    return text;
}
