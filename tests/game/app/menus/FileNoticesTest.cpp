// FileNoticesTest.cpp, the notices of the files the game could not read
// and plays on without: which files each names, and in which words.

#include "game/app/menus/FileNotices.h"

#include "game/interface/TranslationTable.h"

#include "vfs/ResourceManager.h"

#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
UnreadFile Unread(const char* file, const char* pack = "")
{
    return {String(file), String(pack), std::string("line of ") + file + pack};
}

// The notices shown once the files have been quiet for a while.
std::vector<std::u16string> NoticesOf(FileNotices& notices, TranslationTable& texts, double& now)
{
    std::vector<std::u16string> shown;
    EXPECT_FALSE(notices.Update()) << "files just came";
    now += FileNotices::kQuietSeconds;
    while (notices.Update())
        shown.push_back(WideTextOf(notices.TakeNext(texts)));
    return shown;
}
} // namespace

// A notice names the game's own files, or one mod's, kept since the last:
// the first three, then a line for the rest, and what the game does; it
// waits until no file has come for a while, and files kept before the game
// began are an earlier game's.
TEST(FileNotices, EachNoticeNamesTheFilesOfTheGameOrOfOneModTheFirstThree)
{
    ResourceManager files;
    files.ReportUnreadFile(Unread("Fonts/old.ttf"));
    double now = 100.0;
    FileNotices notices(files, [&now] { return now; });
    TranslationTable texts;
    EXPECT_FALSE(notices.Update());

    files.ReportUnreadFile(Unread("Fonts/arial.ttf"));
    files.ReportUnreadFile(Unread("Localisation/eng/Velmora.lan", "root://mymod.mod"));
    files.ReportUnreadFile(Unread("Localisation/eng/Velmora.lan"));
    for (const char* file : {"a.dds", "b.dds", "c.dds"})
        files.ReportUnreadFile(Unread(file, "dlc://other.mod"));
    // Said once, kept once.
    files.ReportUnreadFile(Unread("Fonts/arial.ttf"));
    const std::u16string game = u"Files of the game that cannot be read:\n";
    const std::u16string gameAdvice = u"The game goes on without them; install it again to mend them.";
    const std::u16string modAdvice = u"The game reads its own files in their place; mend or remove the mod.";
    EXPECT_EQ(NoticesOf(notices, texts, now),
              (std::vector<std::u16string>{
                  game + u"Fonts/arial.ttf\nLocalisation/eng/Velmora.lan\n" + gameAdvice,
                  u"Files of the mod mymod.mod that cannot be read:\nLocalisation/eng/Velmora.lan\n" + modAdvice,
                  u"Files of the mod other.mod that cannot be read:\na.dds\nb.dds\nc.dds\n" + modAdvice,
              }));

    // Files met after a notice come in one of their own, in the loaded
    // language.
    texts.Entry(FileNotices::kGameFiles.key) = WString(u"Dateien des Spiels, die sich nicht lesen lassen:");
    texts.Entry(FileNotices::kMoreFiles.key) = WString(u"und weitere, die Velmora.log nennt");
    for (const char* file : {"1.mod", "2.mod", "3.mod", "4.mod", "5.mod"})
        files.ReportUnreadFile(Unread(file));
    EXPECT_EQ(NoticesOf(notices, texts, now),
              (std::vector<std::u16string>{u"Dateien des Spiels, die sich nicht lesen lassen:\n1.mod\n2.mod\n3.mod\n"
                                           u"und weitere, die Velmora.log nennt\n" +
                                           gameAdvice}));
}
