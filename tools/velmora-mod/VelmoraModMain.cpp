// velmora-mod: makes the files of a mod for the game velmora.
//   velmora-mod pack [--no-check] FOLDER NAME.mod [PRIORITY]
//   velmora-mod lan FILE.lan KEY TEXT [KEY TEXT ...]
//   velmora-mod text FILE.bml FILE.tml
//   velmora-mod binary FILE.tml FILE.bml
//   velmora-mod --help
// See docs/modding.md.

#include "DocumentForms.h"
#include "ModPack.h"
#include "PackedFileCheck.h"
#include "ReplacedFile.h"

#include "LanguageFileWriter.h"

#include "vfs/DataFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    constexpr std::string_view kNoCheck = "--no-check";
    constexpr const char* kUsage =
        "usage: velmora-mod pack [--no-check] FOLDER NAME.mod [PRIORITY]\n"
        "         packs the folder's files into NAME.tvx and writes NAME.mod, the manifest that\n"
        "         names each file by its path inside the folder, in lower case; a file the game\n"
        "         would refuse (a data document, language file or DDS texture that does not\n"
        "         read, a parameter file past a bound) is named and nothing is packed, unless\n"
        "         --no-check\n"
        "       velmora-mod lan FILE.lan KEY TEXT [KEY TEXT ...]\n"
        "         writes a language file with these texts (UTF-8)\n"
        "       velmora-mod text FILE.bml FILE.tml\n"
        "         writes a data document (a parameter file) in its readable XML form\n"
        "       velmora-mod binary FILE.tml FILE.bml\n"
        "         writes it back in the binary form the game reads; a parameter file\n"
        "         (ParametersN.bml) past a bound the game checks is refused\n"
        "       velmora-mod --help\n"
        "         shows this text\n";

    // Status 1 stands for a command that was understood but failed; wrong usage ends with 2 in
    // main.
    int Fail(const std::string& error)
    {
        std::fprintf(stderr, "velmora-mod: %s\n", error.c_str());
        return 1;
    }

    // Takes its own copy of the arguments because it may strip the leading flag. After that the
    // folder, the manifest and the optional priority sit at 0, 1 and 2; main has already checked
    // that two or three remain.
    int Pack(std::vector<std::string_view> arguments)
    {
        const bool check = arguments.empty() || arguments[0] != kNoCheck;
        if (!check)
            arguments.erase(arguments.begin());
        std::uint32_t priority = 0;
        if (arguments.size() == 3)
        {
            const std::string_view text = arguments[2];
            // from_chars accepts no leading space or plus sign, and no minus for an unsigned type.
            // "4294967296" fails as out of range, while "12x" parses as 12 but stops at the x,
            // which the comparison with the end catches.
            const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), priority);
            if (failure != std::errc() || end != text.data() + text.size())
                return Fail("the priority must be a whole number from 0 to 4294967295");
        }
        std::string error;
        if (!ModPack::Write(std::filesystem::path(arguments[0]), std::filesystem::path(arguments[1]), priority, check,
                            error))
            return Fail(error);
        return 0;
    }

    // main passes an odd count of at least three: the file at 0, then pairs of key and text. Five
    // arguments give pairs at 1 and 3.
    int Lan(const std::vector<std::string_view>& arguments)
    {
        std::vector<LanguageFileWriter::Record> records;
        for (std::size_t at = 1; at + 1 < arguments.size(); at += 2)
        {
            if (arguments[at].empty())
                return Fail("a key may not be empty");
            records.push_back({std::string(arguments[at]), LanguageFileWriter::FromUtf8(arguments[at + 1])});
            // An empty result from a text that was not empty is taken as a failed conversion. A
            // text given as "" on purpose passes.
            if (records.back().text.empty() && !arguments[at + 1].empty())
                return Fail("the text of " + std::string(arguments[at]) + " is not UTF-8");
        }
        const std::vector<std::uint8_t> bytes = LanguageFileWriter::Bytes(records);
        std::string error;
        // The records are complete before the target is touched, so a refused key or text leaves
        // an existing file unchanged.
        if (!ReplacedFile::Write(std::filesystem::path(arguments[0]), bytes.data(), bytes.size(), error))
            return Fail(error);
        return 0;
    }

    // Serves both directions: PT_TML writes the readable form, PT_BML the binary one. The source
    // is argument 0 and the target argument 1.
    int Convert(const std::vector<std::string_view>& arguments, std::int32_t format)
    {
        const std::filesystem::path target(arguments[1]);
        // A parameter file is checked for the bounds the game refuses it for,
        // by the name the game would read it under.
        std::string alias = "parameters/" + target.filename().string();
        // "Parameters12.bml" becomes "parameters/parameters12.bml", the lower-case form
        // IsParameterFile expects. The character is taken as unsigned because std::tolower is
        // undefined for negative values other than EOF.
        std::transform(alias.begin(), alias.end(), alias.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        DocumentForms::Check check;
        // Only binary output under a parameter file's name gets a check; otherwise it stays as
        // default-constructed. The lambda holds its own copy of the alias.
        if (format == PT_BML && PackedFileCheck::IsParameterFile(alias))
            check = [alias](const std::uint8_t* data, std::size_t size) {
                return PackedFileCheck::FindFault(alias, data, size);
            };
        std::string error;
        if (!DocumentForms::Convert(std::filesystem::path(arguments[0]), target, format, error, check))
            return Fail(error);
        return 0;
    }
}

int main(int argc, char** argv)
{
    // Past a file-size limit a write then fails with EFBIG, which is told
    // and cleaned up, instead of the signal ending the tool mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Skips the program name. With an argc of 0 the minimum is 0 too, so the range is empty
    // instead of starting past its end.
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    if (words.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string_view command = words[0];
    if ((command == "--help" || command == "-h") && words.size() == 1)
    {
        std::fputs(kUsage, stdout);
        // Buffered text may meet a full disk or a closed pipe only when it is flushed, so the exit
        // status is decided after the flush.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const std::vector<std::string_view> arguments(words.begin() + 1, words.end());
    // The commands report what they can foresee; what the file system or
    // the memory throws past them is still told, never an abort.
    try
    {
        // The flag is left out of the count only as the first argument: "--no-check mods a.mod 5"
        // counts as 3. Placed last, it is counted and then read as the priority, which Pack
        // refuses.
        const std::size_t packArguments = arguments.size() - (!arguments.empty() && arguments[0] == kNoCheck ? 1 : 0);
        if (command == "pack" && (packArguments == 2 || packArguments == 3))
            return Pack(arguments);
        // One file plus whole pairs is always an odd count, so an even one means a key without its
        // text.
        if (command == "lan" && arguments.size() >= 3 && arguments.size() % 2 == 1)
            return Lan(arguments);
        if (command == "text" && arguments.size() == 2)
            return Convert(arguments, PT_TML);
        if (command == "binary" && arguments.size() == 2)
            return Convert(arguments, PT_BML);
    }
    catch (const std::filesystem::filesystem_error& failure)
    {
        return Fail(failure.what());
    }
    catch (const std::bad_alloc&)
    {
        return Fail("out of memory");
    }
    // Reached by an unknown command or one with the wrong number of arguments.
    std::fputs(kUsage, stderr);
    return 2;
}
