/*
 * Writes the demo set's project file and its English and German translations as XML documents.
 * WriteFiles hands WriteDocument a body function for each file; the body fills a DataWriter over a
 * memory stream, and the finished bytes then go to disk in one write. The captions come from two
 * constant tables, to which WithUpdateMessages adds the texts of the update check and the
 * download. A failure stops the files that would follow.
 */
#include "launcher/LauncherSampleLanguages.h"

#include "launcher/UpdateMessages.h"

#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
    using Pairs = std::vector<std::pair<const char*, const char*>>;

    // Documents carry a non-zero maker certificate; the demo set has none of
    // its own.
    constexpr std::uint64_t kSampleCertificate = 1;

    // The keys are the caption ids that LauncherSampleLayout gives its gadgets, so a key renamed
    // here must be renamed there and in the German table. Being a vector, the table is filled
    // during static initialisation, so WriteFiles must not be called from another file's static
    // initialiser.
    const Pairs kEnglish{
        {"launcher.title", "Velmora"},
        {"launcher.play", "Play"},
        {"launcher.quit", "Quit"},
        {"launcher.english", "English"},
        {"launcher.german", "German"},
        {"launcher.checking", "Checking for updates..."},
        {"launcher.noupdate", "Velmora is up to date:"},
        {"launcher.checkfailed", "Update check failed:"},
        {"launcher.checkagain", "Check again"},
        {"launcher.update", "An update is available:"},
        {"launcher.getupdate", "Download"},
        {"launcher.size", "Size: {0}KB"},
        {"launcher.percent", "{1}%"},
        {"launcher.skip", "Skip"},
        {"launcher.skipped", "Update not downloaded"},
        {"launcher.install", "Update ready to install"},
        {"launcher.runinstaller", "Install"},
        {"launcher.installing", "Installer started"},
        {"launcher.installfailed", "Installer did not start"},
    };
    // Holds the same keys as the English table. The placeholders {0} and {1} have to stay as they
    // are in a translation, while the words around them may change.
    const Pairs kGerman{
        {"launcher.title", "Velmora"},
        {"launcher.play", "Spielen"},
        {"launcher.quit", "Beenden"},
        {"launcher.english", "Englisch"},
        {"launcher.german", "Deutsch"},
        {"launcher.checking", "Suche nach Updates..."},
        {"launcher.noupdate", "Velmora ist aktuell:"},
        {"launcher.checkfailed", "Suche fehlgeschlagen:"},
        {"launcher.checkagain", "Erneut suchen"},
        {"launcher.update", "Update verf\u00FCgbar:"},
        {"launcher.getupdate", "Download"},
        {"launcher.size", "Gr\u00F6\u00DFe: {0}KB"},
        {"launcher.percent", "{1}%"},
        {"launcher.skip", "Abbrechen"},
        {"launcher.skipped", "Update nicht geladen"},
        {"launcher.install", "Bereit zur Installation"},
        {"launcher.runinstaller", "Installieren"},
        {"launcher.installing", "Installer gestartet"},
        {"launcher.installfailed", "Installer nicht gestartet"},
    };

    // The update check's and the download's own messages; the English ones
    // are their own texts.
    constexpr std::pair<UpdateMessages::Id, const char*> kGermanUpdateMessages[] = {
        {UpdateMessages::Id::kAsking, "Anfrage an den Server"},
        {UpdateMessages::Id::kNotFound, "Installer fehlt"},
        {UpdateMessages::Id::kServerError, "Serverfehler {0}"},
        {UpdateMessages::Id::kRedirects, "Zu viele Weiterleitungen"},
        {UpdateMessages::Id::kUnreached, "Server nicht erreicht"},
        {UpdateMessages::Id::kSilent, "Server antwortet nicht"},
        {UpdateMessages::Id::kNoInstaller, "Kein Installer gesendet"},
        {UpdateMessages::Id::kRetry, "Neuer Versuch in {0} s"},
        {UpdateMessages::Id::kStalled, "\u00DCbertragung stockt"},
        {UpdateMessages::Id::kSkipped, "Download abgebrochen"},
        {UpdateMessages::Id::kGivenUp, "{0} s lang keine Daten"},
        {UpdateMessages::Id::kCut, "Verbindung verloren"},
        {UpdateMessages::Id::kDamaged, "Pr\u00FCfsumme stimmt nicht"},
        {UpdateMessages::Id::kNoSize, "Keine g\u00FCltige Gr\u00F6\u00DFe"},
        {UpdateMessages::Id::kTooLarge, "Zu gro\u00DF: {0}"},
        {UpdateMessages::Id::kUnverifiable, "Datei nicht pr\u00FCfbar"},
        {UpdateMessages::Id::kBadAddress, "Ung\u00FCltige Adresse"},
        {UpdateMessages::Id::kNotSaved, "Speichern gescheitert"},
        {UpdateMessages::Id::kNoUpdateFile, "Keine Update-Datei"},
        {UpdateMessages::Id::kBadUpdateFile, "Update-Datei ung\u00FCltig"},
        {UpdateMessages::Id::kBadUpdateAddress, "Update-Adresse ung\u00FCltig"},
        {UpdateMessages::Id::kNotInstalled, "Keine installierte Version"},
    };

    // Searches the table from the front and gives null for an id without a German text, which the
    // caller replaces with the English one.
    const char* GermanDownloadMessage(UpdateMessages::Id id)
    {
        for (const auto& [message, text] : kGermanUpdateMessages)
        {
            if (message == id)
                return text;
        }
        return nullptr;
    }

    // Takes the pairs by value, so the messages are appended to a copy and the constant tables
    // stay as they are. The pairs hold pointers only, so the texts behind them must outlive the
    // result.
    Pairs WithUpdateMessages(Pairs pairs, bool german)
    {
        for (const UpdateMessages::Entry& entry : UpdateMessages::All())
        {
            const char* translated = german ? GermanDownloadMessage(entry.id) : nullptr;
            // For kRetry the German file gets "Neuer Versuch in {0} s", the English one the
            // entry's own text. A message added without a German line still appears in both files,
            // in English.
            pairs.emplace_back(entry.key, translated != nullptr ? translated : entry.english);
        }
        return pairs;
    }

    // Builds the whole document in memory before the file is opened. The body must begin the
    // document itself; closing it is done here.
    bool WriteDocument(const std::filesystem::path& path, const std::function<void(DataWriter&)>& body)
    {
        MemoryStream bytes;
        bytes.Open(nullptr, 0, OpenMode::kWrite);
        {
            // The writer works on the stream through a plain pointer, so it lives in an inner
            // scope and is gone before the bytes are read.
            DataWriter writer(&bytes, std::make_unique<XmlDataCodec>());
            body(writer);
            writer.Close(false);
        }
        // The Translates folder need not exist beforehand, and one that is already there is no
        // error.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(static_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.Size()));
        // A failed open or write leaves the stream in a failed state, which turns into false here.
        return static_cast<bool>(out);
    }

    void WriteLocales(DataWriter& writer)
    {
        writer.BeginDocument("PROJ", kSampleCertificate, "TolvEngine", "TolvEngine", 5, 1, 42);
        writer.BeginElement("Locales");
        writer.PushDepth();
        // These names also appear in the translation file names below, such as launcher_deu.lan,
        // so a new locale needs its own file there.
        for (const char* name : {"eng", "deu"})
        {
            writer.BeginElement("Locale");
            writer.PushDepth();
            writer.WriteString("name", name);
            // Gives "Locales/eng.def" for the first locale. The joined string is a temporary that
            // lives until the call returns, so its c_str() is valid throughout the call.
            writer.WriteString("definitionFile", (std::string("Locales/") + name + ".def").c_str());
            writer.EndElement();
        }
        writer.EndElement();
        writer.EndElement();
    }

    // Writes one T element for each pair, in table order, with the captions before the update
    // messages. Duplicate keys are not looked for, so the tables and the message list must not
    // share one.
    void WriteTranslation(DataWriter& writer, const Pairs& pairs)
    {
        writer.BeginDocument("LANG", kSampleCertificate, "", "", 1, 1, 0);
        for (const auto& [key, value] : pairs)
        {
            writer.BeginElement("T");
            writer.PushDepth();
            writer.WriteString("key", key);
            writer.WriteString("value", value);
            writer.EndElement();
        }
    }
}

bool LauncherSampleLanguages::WriteFiles(const std::string& folder)
{
    const std::filesystem::path root(folder);
    // The && chain stops at the first file that fails; files written before it stay on disk. The
    // lambdas capture nothing because the tables have static lifetime, and the pairs built inside
    // them last until WriteTranslation returns.
    return WriteDocument(root / "project.ini", WriteLocales) &&
           WriteDocument(root / "Translates/launcher_eng.lan",
                         [](DataWriter& writer) { WriteTranslation(writer, WithUpdateMessages(kEnglish, false)); }) &&
           WriteDocument(root / "Translates/launcher_deu.lan",
                         [](DataWriter& writer) { WriteTranslation(writer, WithUpdateMessages(kGerman, true)); });
}
