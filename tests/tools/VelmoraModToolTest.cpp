/*
 * Runs the velmora-mod tool as a modder would and checks its exit code, its two output streams and
 * the files it leaves behind. The fixture gives each test a fresh scratch folder with helpers to
 * fill and read it, and takes it away afterwards. Most tests are tables of cases: a loop prepares
 * the folders, calls Run and compares the result. Targets that must survive a failure are filled
 * with old bytes beforehand and compared after the run.
 */
#include "support/ToolRun.h"

#include "vfs/ResourceManager.h"

#include "core/MemoryStream.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Stands in a target before the run. Finding it again afterwards shows that the tool left the
    // file alone; finding other bytes shows that it wrote.
    constexpr const char* kOldBytes = "the old file";
    // Past every target the commands below write.
    constexpr std::uint64_t kFullDevice = 4096;

    // A scratch folder that the unprivileged run can enter: the tool is
    // pointed at folders of it as a modder points it at theirs.
    class VelmoraModToolTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
            // It makes the folder for its owner alone, which is why the permissions are widened
            // below.
            char pattern[] = "/tmp/velmora-mod-test.XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            scratch_ = pattern;
            fs::permissions(scratch_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
            // Open to all for writing too, unlike the scratch folder itself, which others may only
            // read and enter.
            fs::create_directories(scratch_ / "capture");
            fs::permissions(scratch_ / "capture", fs::perms::all);
        }

        void TearDown() override
        {
            // A test may have taken the write right from a folder, and remove_all could not delete
            // what is in it, so the owner's rights come back first. Links are passed over because
            // fs::permissions follows them and would change what they lead to. Errors are ignored:
            // cleaning up does not decide a test.
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_, ignored))
            {
                if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
            fs::remove_all(scratch_, ignored);
        }

        ToolRun::Result Run(const std::vector<std::string>& arguments, const ToolRun::Limits& limits = {})
        {
            return ToolRun::Run(arguments, limits, (scratch_ / "capture").string());
        }

        // The name may have several levels, as in "input/mod". A folder that is already there is
        // returned with what it holds, so cases sharing a name share its files.
        fs::path Folder(const std::string& name)
        {
            const fs::path folder = scratch_ / name;
            fs::create_directories(folder);
            return folder;
        }

        static void WriteFile(const fs::path& path, const std::string& bytes)
        {
            // Makes the missing folders on the way to the file. The stream is a temporary that
            // closes at the end of its statement, so the bytes are out before the tool is started.
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }

        static std::string ReadFile(const fs::path& path)
        {
            // A file that cannot be opened reads as an empty string, so a comparison with the old
            // bytes also fails when the target has gone.
            std::ifstream in(path, std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }

        static std::set<std::string> Names(const fs::path& folder)
        {
            // Only the folder's own entries, without those of its subfolders. The set makes the
            // order in which the system lists them irrelevant.
            std::set<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                names.insert(entry.path().filename().string());
            return names;
        }

        // A parameter file of the demo set, large enough in either form to
        // run past the full device.
        fs::path DataDocument()
        {
            // Overwriting lets a test ask for the document more than once; each call gives the
            // same path with the set's bytes restored.
            const fs::path copy = scratch_ / "input" / "Parameters1.bml";
            fs::create_directories(copy.parent_path());
            fs::copy_file(fs::path(TOLV_VELMORA_SET_FOLDER) / "Parameters" / "Parameters1.bml", copy,
                          fs::copy_options::overwrite_existing);
            return copy;
        }

        fs::path scratch_;
    };

    bool IsCharacterDevice(const char* path)
    {
        // stat follows links, and a path that does not exist counts as no device.
        struct stat status;
        return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
    }
} // namespace

TEST_F(VelmoraModToolTest, HelpGoesToStdoutWithSuccessAndWrongArgumentsToStderrWithTwo)
{
    // The wrong calls include commands with too few arguments and none at all. The last one shows
    // that --help is accepted only when it stands alone.
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        bool usageOnStdout;
    } cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{}, 2, false},
        {{"pack", "folder"}, 2, false},
        {{"lan", "a.lan", "key"}, 2, false},
        {{"convert", "a", "b"}, 2, false},
        {{"--help", "pack"}, 2, false},
    };
    for (const auto& c : cases)
    {
        const ToolRun::Result result = Run(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << shown;
        const std::string& usage = c.usageOnStdout ? result.out : result.err;
        const std::string& quiet = c.usageOnStdout ? result.err : result.out;
        // With a start of 0, rfind can match only at the very beginning, so nothing may stand
        // before the usage text.
        EXPECT_EQ(usage.rfind("usage: velmora-mod pack", 0), 0u) << shown;
        EXPECT_NE(usage.find("velmora-mod binary"), std::string::npos) << shown;
        EXPECT_EQ(quiet, "") << shown;
    }
}

// A damaged document is refused, not written as far as it reads.
TEST_F(VelmoraModToolTest, AMissingOrDamagedInputIsNamedAndNothingIsWritten)
{
    const fs::path missing = scratch_ / "missing.bml";
    const std::string document = ReadFile(DataDocument());
    // Makes sure that the middle of the document, where it is cut and flipped below, lies well
    // inside it.
    ASSERT_GT(document.size(), 1000u);
    const fs::path cut = scratch_ / "cut.bml";
    WriteFile(cut, document.substr(0, document.size() / 2));
    const fs::path flipped = scratch_ / "flipped.bml";
    std::string flippedBytes = document;
    // Turns over all eight bits of the middle byte, 0x41 becoming 0xBE for example, so the byte
    // differs whatever it was. The length stays the same: this damage cannot be told by the size,
    // unlike that of the cut file.
    flippedBytes[flippedBytes.size() / 2] = static_cast<char>(flippedBytes[flippedBytes.size() / 2] ^ 0xFF);
    WriteFile(flipped, flippedBytes);
    // Each expected text is a part of stderr and holds the full path of the input. /dev/zero never
    // ends, so the tool has to refuse it by its type; reading it to the end would not return.
    const struct
    {
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        {{"text", missing.string(), (scratch_ / "out.tml").string()}, missing.string() + " does not exist"},
        {{"binary", missing.string(), (scratch_ / "out.bml").string()}, missing.string() + " does not exist"},
        {{"pack", (scratch_ / "nofolder").string(), (scratch_ / "out.mod").string()},
         "the folder " + (scratch_ / "nofolder").string() + " does not exist"},
        {{"text", "/dev/zero", (scratch_ / "out.tml").string()}, "/dev/zero is no regular file"},
        {{"text", cut.string(), (scratch_ / "out.tml").string()}, cut.string() + " cannot be copied: it is damaged"},
        {{"text", flipped.string(), (scratch_ / "out.tml").string()},
         flipped.string() + " cannot be copied: it is damaged"},
    };
    for (const auto& c : cases)
    {
        const ToolRun::Result result = Run(c.arguments);
        // 1 stands for work that failed, apart from the 2 that wrong arguments give.
        EXPECT_EQ(result.exitCode, 1) << c.expected;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(scratch_ / "out.tml") || fs::exists(scratch_ / "out.bml"));
    }
}

// Every command's file, on a good folder and on three bad ones: a folder
// that cannot be written, a device that is full, a target that is a device.
// A failed command exits 1 and names its file and the system's reason; the
// old file stays as it was, and nothing else is left beside it.
TEST_F(VelmoraModToolTest, AFailedWriteNamesTheFileAndTheReasonAndLeavesTheOldFile)
{
    const fs::path document = DataDocument();
    const fs::path readable = scratch_ / "input" / "Parameters1.tml";
    // The text form made here is the input of the binary command below, so the test stops if this
    // run fails.
    ASSERT_EQ(Run({"text", document.string(), readable.string()}).exitCode, 0);
    const fs::path modFolder = Folder("input/mod");
    // 3 * 4096 = 12288 bytes, so the pack's archive passes the limit of 4096. The long text does
    // the same for the language file.
    WriteFile(modFolder / "Textures" / "Big.bin", std::string(3 * kFullDevice, 'x'));
    const std::string longText(3 * kFullDevice, 'y');

    struct Command
    {
        const char* name;
        // The files the command writes into the folder; the first is named
        // on its command line.
        std::vector<std::string> targets;
        // Builds the command line for a target, since each trouble puts the target in another
        // folder or replaces it with a device.
        std::function<std::vector<std::string>(const std::string& target)> arguments;
    };
    const Command commands[] = {
        {"text",
         {"out.tml"},
         [&](const std::string& target) -> std::vector<std::string> {
             return {"text", document.string(), target};
         }},
        {"binary",
         {"out.bml"},
         [&](const std::string& target) -> std::vector<std::string> {
             return {"binary", readable.string(), target};
         }},
        {"lan",
         {"out.lan"},
         [&](const std::string& target) -> std::vector<std::string> {
             return {"lan", target, "translateBtnOptions", longText};
         }},
        {"pack",
         {"out.mod", "out.tvx"},
         [&](const std::string& target) -> std::vector<std::string> {
             // Only the manifest is passed. The archive, out.tvx, appears beside it under the same
             // stem, which is why this row lists two targets.
             return {"pack", modFolder.string(), target};
         }},
    };
    // The number of a trouble goes into the label, so its position here shows in failure messages
    // and folder names.
    enum class Trouble
    {
        kNone,
        kReadOnlyFolder,
        kFullDevice,
        kDeviceTarget,
    };
    for (const Command& command : commands)
    {
        for (const Trouble trouble :
             {Trouble::kNone, Trouble::kReadOnlyFolder, Trouble::kFullDevice, Trouble::kDeviceTarget})
        {
            // For example "text trouble 1" for the folder without write permission. Each pair of
            // command and trouble works in a folder of its own, so no permission or pipe is
            // carried over to the next.
            const std::string label = std::string(command.name) + " trouble " + std::to_string(int(trouble));
            const fs::path folder = Folder("out-" + label);
            for (const std::string& target : command.targets)
                WriteFile(folder / target, kOldBytes);
            std::string named = (folder / command.targets[0]).string();
            ToolRun::Limits limits;
            std::string reason;
            switch (trouble)
            {
            case Trouble::kNone:
                break;
            case Trouble::kReadOnlyFolder:
                // Taking the owner's right is not enough when the tests run as root, which may
                // write regardless of it; hence the unprivileged run.
                fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
                limits.unprivileged = true;
                reason = ": Permission denied";
                break;
            case Trouble::kFullDevice:
                // The plain name is the constant of 4096 bytes, since the enumerator of the same
                // name needs Trouble:: before it. A limit on file size plays the full device here,
                // so the system's reason is "File too large".
                limits.fileSize = kFullDevice;
                reason = ": File too large";
                break;
            case Trouble::kDeviceTarget:
                // The pack's archive is named by the manifest: a pipe stands
                // in for the device there.
                if (command.targets.size() > 1)
                {
                    // mkfifo fails on a name that is taken, so the old archive has to go first.
                    // The manifest keeps its old bytes and is still compared below.
                    fs::remove(folder / command.targets[1]);
                    ASSERT_EQ(mkfifo((folder / command.targets[1]).c_str(), 0644), 0);
                    reason = (folder / command.targets[1]).string() + " exists and is no regular file";
                }
                else
                {
                    // The target now lies outside the folder, so the old file in it must come
                    // through untouched as well.
                    named = "/dev/null";
                    reason = "/dev/null exists and is no regular file";
                }
                break;
            }
            // Taken once the trouble is set up, so that a pipe put in place of the archive counts
            // as belonging there.
            const std::set<std::string> before = Names(folder);
            const ToolRun::Result result = Run(command.arguments(named), limits);
            // Holds for success too: a leftover temporary file or a lost target would change the
            // set of names.
            EXPECT_EQ(Names(folder), before) << label;
            if (trouble == Trouble::kNone)
            {
                EXPECT_EQ(result.exitCode, 0) << label << ": " << result.err;
                for (const std::string& target : command.targets)
                    EXPECT_NE(ReadFile(folder / target), kOldBytes) << label << " " << target;
                continue;
            }
            EXPECT_EQ(result.exitCode, 1) << label;
            EXPECT_NE(result.err.find(reason), std::string::npos) << label << ": " << result.err;
            // The part "/out." fits both files of a pack, as either may be the one that fails. The
            // reason for a device target already holds the full path.
            if (trouble != Trouble::kDeviceTarget)
                EXPECT_NE(result.err.find(folder.string() + "/out."), std::string::npos) << label << ": " << result.err;
            for (const std::string& target : command.targets)
            {
                // Opening a pipe to read it would wait for a writer that never comes, so it is
                // left out.
                if (!fs::is_fifo(folder / target))
                    EXPECT_EQ(ReadFile(folder / target), kOldBytes) << label << " " << target;
            }
            // A tool that puts a finished file in place of its target by renaming could, with
            // enough rights, turn /dev/null into a regular file.
            EXPECT_TRUE(IsCharacterDevice("/dev/null"));
        }
    }
}

// A pack names hostile pieces of its folder and writes nothing: the old
// pack stays as it was.
TEST_F(VelmoraModToolTest, PackRefusesHostileFoldersByNameAndLeavesTheOldPack)
{
    const struct
    {
        // Also the name of the case's folder, so no two cases may share one.
        const char* label;
        // Adds the hostile piece to a folder that is otherwise good. Cases that need nothing from
        // the output folder leave that parameter unnamed.
        std::function<void(const fs::path& mod, const fs::path& out)> make;
        // All of these must appear in stderr. Where two names clash, that is both spellings and
        // the one lower-case name they come down to.
        std::vector<std::string> named;
    } cases[] = {
        {"link out of the folder",
         [](const fs::path& mod, const fs::path& out) {
             // The parent of out is also the parent of mod, so the file lies just outside the
             // folder being packed.
             WriteFile(out.parent_path() / "secret.txt", "a modder's own file");
             fs::create_symlink(out.parent_path() / "secret.txt", mod / "Textures" / "secret.txt");
         },
         {"Textures/secret.txt", "leads out of the folder"}},
        {"link to the archive being written",
         [](const fs::path& mod, const fs::path& out) { fs::create_symlink(out / "pack.tvx", mod / "pack.tvx"); },
         {"pack.tvx", "leads out of the folder"}},
        {"folder loop",
         [](const fs::path& mod, const fs::path&) { fs::create_directory_symlink("..", mod / "Textures" / "up"); },
         {"Textures/up", "loop"}},
        {"link to itself",
         [](const fs::path& mod, const fs::path&) { fs::create_symlink(mod / "self", mod / "self"); },
         {"self", "Too many levels of symbolic links"}},
        {"link that leads nowhere",
         [](const fs::path& mod, const fs::path&) { fs::create_symlink(mod / "gone", mod / "dangling"); },
         {"dangling", "cannot be followed"}},
        {"names that differ in case",
         [](const fs::path& mod, const fs::path&) { WriteFile(mod / "Textures" / "GOOD.DDS", "upper"); },
         {"Textures/GOOD.DDS", "Textures/good.dds", "\"textures/good.dds\""}},
        {"a backslash beside a folder",
         [](const fs::path& mod, const fs::path&) { WriteFile(mod / "Textures\\good.dds", "flat"); },
         {"Textures\\good.dds", "Textures/good.dds", "\"textures/good.dds\""}},
        {"a name the game cannot ask for",
         [](const fs::path& mod, const fs::path&) { WriteFile(mod / "..\\up.txt", "up"); },
         {"..\\up.txt", "cannot ask for"}},
        {"a pipe",
         [](const fs::path& mod, const fs::path&) { ASSERT_EQ(mkfifo((mod / "pipe").c_str(), 0644), 0); },
         {"pipe", "is no file or folder"}},
        {"a line break in a name",
         [](const fs::path& mod, const fs::path&) { WriteFile(mod / "Textures" / "two\nlines.dds", "x"); },
         {"Textures/two\\nlines.dds", "holds a control character"}},
        {"a tab in a folder's name",
         [](const fs::path& mod, const fs::path&) { WriteFile(mod / "Tex\ttures" / "a.txt", "x"); },
         {"Tex\\ttures", "holds a control character"}},
        {"more than an archive serves, checked before reading",
         [](const fs::path& mod, const fs::path&) {
             // Sparse: five GiB named, none of them stored.
             WriteFile(mod / "huge.bin", "");
             // Only the length is set. The ull is needed because 5 << 30, or 5368709120, does not
             // fit an int.
             fs::resize_file(mod / "huge.bin", 5ull << 30);
         },
         {"4 GiB"}},
    };
    for (const auto& c : cases)
    {
        const fs::path root = Folder(c.label);
        const fs::path mod = Folder(std::string(c.label) + "/mod");
        const fs::path out = Folder(std::string(c.label) + "/out");
        WriteFile(mod / "Textures" / "good.dds", "good");
        WriteFile(out / "pack.mod", kOldBytes);
        WriteFile(out / "pack.tvx", kOldBytes);
        // Comes after the good files, since several cases put their piece into the Textures folder
        // that good.dds has created.
        c.make(mod, out);
        const ToolRun::Result result = Run({"pack", mod.string(), (out / "pack.mod").string()});
        EXPECT_EQ(result.exitCode, 1) << c.label;
        for (const std::string& named : c.named)
            EXPECT_NE(result.err.find(named), std::string::npos) << c.label << ": " << result.err;
        // The exact set, so a temporary file left beside the old pack fails the case too.
        EXPECT_EQ(Names(out), (std::set<std::string>{"pack.mod", "pack.tvx"})) << c.label;
        EXPECT_EQ(ReadFile(out / "pack.mod"), kOldBytes) << c.label;
        EXPECT_EQ(ReadFile(out / "pack.tvx"), kOldBytes) << c.label;
    }
}

// Links that stay inside the folder are packed under their own names, with
// the bytes they lead to; the manifest may be named as the game finds
// manifests, in any case.
TEST_F(VelmoraModToolTest, PackTakesLinksInsideTheFolderAndManifestNamesInAnyCase)
{
    // One real file that can be reached by three names: Real/a.txt, B.txt and Linked/a.txt.
    const fs::path mod = Folder("mod");
    WriteFile(mod / "Real" / "a.txt", "alpha");
    // A relative link is resolved from the folder it lies in, so both targets are given as seen
    // from mod.
    fs::create_symlink("Real/a.txt", mod / "B.txt");
    fs::create_directory_symlink("Real", mod / "Linked");
    const struct
    {
        const char* manifest;
        bool packed;
    } cases[] = {
        {"NAME.MOD", true}, {"Mixed.Mod", true}, {"lower.mod", true}, {"name.mod.bak", false}, {"name", false},
    };
    for (const auto& c : cases)
    {
        // A game folder for each manifest name, so that the count of one pack below can only mean
        // the pack just written.
        const fs::path game = Folder(std::string("game-") + c.manifest);
        const ToolRun::Result result = Run({"pack", mod.string(), (game / c.manifest).string()});
        if (!c.packed)
        {
            EXPECT_EQ(result.exitCode, 1) << c.manifest;
            EXPECT_NE(result.err.find("must end in \".mod\""), std::string::npos) << result.err;
            // A refused name leaves neither manifest nor archive behind.
            EXPECT_TRUE(fs::is_empty(game)) << c.manifest;
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << c.manifest << ": " << result.err;
        // Reads the pack through ResourceManager rather than by its bytes: what counts is that the
        // files are found and read from it.
        ResourceManager files;
        ASSERT_TRUE(files.SetRootFolder(String(game.c_str())));
        files.LoadRootPacks();
        EXPECT_EQ(files.GetPackCount(), 1u) << c.manifest;
        // Asked for in lower case, though the folder holds B.txt, Linked and Real, so the lookup
        // must not depend on case.
        for (const char* alias : {"b.txt", "linked/a.txt", "real/a.txt"})
        {
            ASSERT_NE(files.FindPackEntry(String(alias)), nullptr) << c.manifest << " " << alias;
            const std::unique_ptr<MemoryStream> bytes = files.ReadWholeFile(String(alias));
            ASSERT_NE(bytes, nullptr) << alias;
            EXPECT_EQ(std::string(static_cast<const char*>(bytes->GetData()), bytes->Size()), "alpha") << alias;
        }
        // A path that climbs out of the root must find no entry, even though the rest of it names
        // a packed file.
        EXPECT_EQ(files.FindPackEntry(String("../real/a.txt")), nullptr);
    }
}

// A file the game would refuse is named in the game's words and nothing is
// packed: a document cut off or damaged, a language file, a texture and a
// font cut off, a parameter file past a bound. --no-check packs them all
// the same.
TEST_F(VelmoraModToolTest, PackRefusesWhatTheGameWouldRefuseUnlessToldNotToCheck)
{
    const fs::path set(TOLV_VELMORA_SET_FOLDER);
    const std::string parameters = ReadFile(set / "Parameters" / "Parameters1.bml");
    const std::string model = ReadFile(set / "Models" / "Carrier.mod");
    const std::string language = ReadFile(set / "Localisation" / "eng" / "Velmora.lan");
    const std::string font = ReadFile(set / "Fonts" / "arial.ttf");
    // The first node word of the model says nothing it could be.
    std::string damaged = model;
    const std::size_t nodes = damaged.find("FILE") + 8;
    ASSERT_LT(nodes, damaged.size());
    // The length is given because the bytes begin with a zero, where a plain C string would end.
    // Four bytes replace four, so the file keeps its size and only its content is wrong.
    damaged.replace(nodes, 4, std::string("\0\0\0\x05", 4));
    // A parameter file past a bound, written where the tool checks none.
    const fs::path readable = scratch_ / "bound.tml";
    ASSERT_EQ(Run({"text", (set / "Parameters" / "Parameters1.bml").string(), readable.string()}).exitCode, 0);
    std::string text = ReadFile(readable);
    const std::size_t amount = text.find("cacheAmount=\"I32: ");
    ASSERT_NE(amount, std::string::npos);
    // The opening quote is at 12 from the match, so a search from 14 finds the closing one. With
    // cacheAmount="I32: 64" that is at 20, and 20 + 1 = 21 characters are replaced, both quotes
    // included.
    text.replace(amount, text.find('"', amount + 14) + 1 - amount, "cacheAmount=\"I32: 2000\"");
    WriteFile(readable, text);
    const fs::path past = scratch_ / "past.bml";
    ASSERT_EQ(Run({"binary", readable.string(), past.string()}).exitCode, 0);

    // Each row gives the path in the pack, the bytes put there and what the tool must say. Sizes
    // and positions are worked out from the set's files: a document of 3000 bytes would be
    // reported as cut off at byte 1500 of the 3000.
    const struct
    {
        const char* file;
        std::string bytes;
        std::string said;
    } cases[] = {
        {"Parameters/Parameters1.bml", parameters.substr(0, parameters.size() / 2),
         "Parameters/Parameters1.bml refused: it is cut off at byte " + std::to_string(parameters.size() / 2) +
             " of the " + std::to_string(parameters.size()) + " its header gives"},
        {"Models/Carrier.mod", damaged, "Models/Carrier.mod refused: it is damaged at byte " + std::to_string(nodes)},
        {"Localisation/eng/Velmora9.lan", language.substr(0, language.size() / 2),
         "Localisation/eng/Velmora9.lan refused: record "},
        {"Textures/Ships/Carrier.dds", ReadFile(set / "Textures" / "Ships" / "Carrier.dds").substr(0, 1000),
         "Textures/Ships/Carrier.dds refused: it is cut off at byte 1000 of the "},
        {"Fonts/arial.ttf", font.substr(0, font.size() / 2),
         "Fonts/arial.ttf refused: it is cut off at byte " + std::to_string(font.size() / 2) + " of the "},
        {"Parameters/Parameters1.bml", ReadFile(past),
         "Parameters/Parameters1.bml refused: FX_CACHE 1 gives "
         "cacheAmount 2000, more than 1024"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.said);
        // These folders have the same names for all cases and are removed at the end of each;
        // otherwise the bad file of one case would still be there in the next.
        const fs::path mod = Folder("checked/mod");
        const fs::path out = Folder("checked/out");
        WriteFile(mod / "Readme.txt", "a good file");
        WriteFile(mod / c.file, c.bytes);
        WriteFile(out / "pack.mod", kOldBytes);
        WriteFile(out / "pack.tvx", kOldBytes);
        const ToolRun::Result refused = Run({"pack", mod.string(), (out / "pack.mod").string()});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("velmora-mod: " + c.said), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing is packed (--no-check packs it all the same)"), std::string::npos);
        EXPECT_EQ(ReadFile(out / "pack.mod"), kOldBytes);
        EXPECT_EQ(ReadFile(out / "pack.tvx"), kOldBytes);
        // The same folder again, now over the old pack. Only the option differs, so the refusal
        // above came from the check and not from the folder.
        const ToolRun::Result packed = Run({"pack", "--no-check", mod.string(), (out / "pack.mod").string()});
        EXPECT_EQ(packed.exitCode, 0) << packed.err;
        // The bad bytes must stand in the archive as one unbroken run, exactly as they were given.
        EXPECT_NE(ReadFile(out / "pack.tvx").find(c.bytes), std::string::npos);
        fs::remove_all(scratch_ / "checked");
    }

    // binary checks the bounds of the file it writes as a parameter file.
    const fs::path target = scratch_ / "mod" / "Parameters" / "Parameters1.bml";
    // The text that went through as past.bml is refused here, because this target is named as a
    // parameter file in its folder.
    const ToolRun::Result bound = Run({"binary", readable.string(), target.string()});
    EXPECT_EQ(bound.exitCode, 1);
    EXPECT_NE(bound.err.find(target.string() +
                             " refused: FX_CACHE 1 gives cacheAmount 2000, more than 1024; nothing is written"),
              std::string::npos)
        << bound.err;
    // Refused before the target appears, so no file past the bound is left for a later pack.
    EXPECT_FALSE(fs::exists(target));
}
