#pragma once

#include "game/app/menus/NoticeLine.h"

#include "core/WString.h"
#include "vfs/UnreadFile.h"

#include <cstddef>
#include <functional>
#include <vector>

class ResourceManager;
class TranslationTable;

// The notices of the files the game could not read and plays on without: a
// mod's copy that gave way to the game's own file, or a file of the game's
// own that is missing or refused (a language file, a font, a texture, a
// model). The resource manager keeps each file as its line is said; a
// notice names the files of the game's own, or of one mod, kept since the
// last notice, the first kShownFiles of them, and says that the log names
// the rest. A notice waits until no file has come for kQuietSeconds, so
// that the files a load meets one after another come in one notice. Main
// thread only.
class FileNotices
{
public:
    static constexpr std::size_t kShownFiles = 3;
    static constexpr double kQuietSeconds = 2.0;
    // "{0}" is the mod's file name.
    static constexpr NoticeLine kGameFiles{"translateFileNoticeGame", "Files of the game that cannot be read:"};
    static constexpr NoticeLine kModFiles{"translateFileNoticeMod", "Files of the mod {0} that cannot be read:"};
    static constexpr NoticeLine kMoreFiles{"translateFileNoticeMore", "and more, which Velmora.log names"};
    static constexpr NoticeLine kGameAdvice{"translateFileNoticeGameAdvice",
                                            "The game goes on without them; install it again to mend them."};
    static constexpr NoticeLine kModAdvice{"translateFileNoticeModAdvice",
                                           "The game reads its own files in their place; mend or remove the mod."};

    // The files kept before are an earlier game's, and dropped. The clock
    // gives steady seconds.
    FileNotices(ResourceManager& files, std::function<double()> clock);

    // Takes the files the resource manager kept since the last look; true
    // when a notice is to be shown: files wait, and none came for
    // kQuietSeconds.
    bool Update();
    // The next notice's lines in the loaded language, one below the other:
    // whose files cannot be read, the files, a line for more, and what the
    // game does; the notice is then shown. Empty when none waits.
    WString TakeNext(TranslationTable& texts);

private:
    ResourceManager& files_;
    std::function<double()> clock_;
    std::vector<UnreadFile> waiting_;
    double lastCame_ = 0.0;
};
