/*
 * Lists the regular files below a folder, each with its real path, its name in the folder and its
 * normalised alias. List resolves the root, FolderWalk works through the tree with a stack of
 * folders still to read, and the sorted result brings equal aliases side by side. The first entry
 * refused ends the walk with its reason in error, and files may then hold part of the list. Links
 * are followed only when their resolved target lies inside the resolved root.
 */
#include "FolderFiles.h"

#include "vfs/ConfinedPath.h"
#include "vfs/Path.h"

#include "core/String.h"

#include <algorithm>
#include <sys/stat.h>
#include <utility>

namespace
{
    // Device and inode number together tell a folder apart whatever path leads to it; an inode
    // number alone is unique only within its device.
    struct FolderIdentity
    {
        dev_t device = 0;
        ino_t node = 0;

        bool operator==(const FolderIdentity&) const = default;
    };

    struct PendingFolder
    {
        std::filesystem::path real;
        // The path from the root as the entries spell it, with link names kept; empty for the root
        // itself.
        std::filesystem::path name;
        // The folders it lies in, itself last: a link to one of them loops.
        std::vector<FolderIdentity> lineage;
    };

    class FolderWalk
    {
    public:
        FolderWalk(std::filesystem::path root, std::vector<FolderFile>& files, std::string& error)
            : root_(std::move(root)), files_(files), error_(error)
        {
        }

        bool Run();

    private:
        bool ListFolder(const PendingFolder& folder);
        bool Take(const std::filesystem::path& real, const std::filesystem::path& name,
                  const std::vector<FolderIdentity>& lineage, bool linked);
        bool Inside(const std::filesystem::path& real) const;
        bool Refuse(const std::string& why);

        // Must be canonical, because Inside compares it as text with canonical link targets.
        std::filesystem::path root_;
        std::vector<FolderFile>& files_;
        std::string& error_;
        std::vector<PendingFolder> pending_;
        // Counts entries of the whole walk, folders and links included, and is not reset for each
        // folder.
        std::size_t names_ = 0;
    };

    bool Identify(const std::filesystem::path& path, FolderIdentity& identity)
    {
        // stat follows links, so a link and the folder it leads to get the same identity.
        struct stat status;
        if (stat(path.c_str(), &status) != 0)
            return false;
        identity = {status.st_dev, status.st_ino};
        return true;
    }

    // The game asks for every path in its normalised form; a component that
    // is empty, "." or ".." can never be asked for.
    std::string AliasOf(const std::filesystem::path& name)
    {
        String alias(name.generic_string().c_str());
        Path::Normalize(alias);
        return alias.CStr();
    }

    // Checks the text between slashes piece by piece. "a//b" fails on its second, empty component,
    // and an empty alias fails on its first.
    bool IsAskable(const std::string& alias)
    {
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t end = alias.find('/', start);
            // For the last component end is npos; the count is then far too large and substr cuts
            // it to what is left.
            const std::string component = alias.substr(start, end - start);
            if (component.empty() || component == "." || component == "..")
                return false;
            if (end == std::string::npos)
                return true;
            start = end + 1;
        }
    }

    bool FolderWalk::Run()
    {
        FolderIdentity identity;
        if (!Identify(root_, identity))
            return Refuse("the folder " + root_.string() + " cannot be read");
        pending_.push_back({root_, {}, {identity}});
        while (!pending_.empty())
        {
            // Moved out before ListFolder runs, because Take pushes to pending_ and a reference
            // into the vector could dangle.
            const PendingFolder folder = std::move(pending_.back());
            pending_.pop_back();
            if (!ListFolder(folder))
                return false;
        }
        return true;
    }

    bool FolderWalk::ListFolder(const PendingFolder& folder)
    {
        std::error_code failure;
        std::filesystem::directory_iterator it(folder.real, failure);
        // A failed increment also ends the loop, so the test of failure after it is what tells a
        // read error from the end of the folder.
        for (const std::filesystem::directory_iterator end{}; !failure && it != end; it.increment(failure))
        {
            const std::filesystem::path name = folder.name / it->path().filename();
            // Counted before the test: name number 100000 still passes, the next one is refused.
            if (++names_ > FolderFiles::kMaxNames)
                return Refuse("the folder holds more than " + std::to_string(FolderFiles::kMaxNames) + " names");
            // The game takes no path with a control character in it.
            const std::string text = name.string();
            if (!ConfinedPath::IsPrintable(String(text.c_str())))
                return Refuse("the name " + ConfinedPath::Escaped(text) +
                              " holds a control character (a line break or a tab, say), which no path of the "
                              "game may hold");
            // Looks at the entry itself without following it, so that a link can be resolved and
            // tested before anything behind it is taken.
            const std::filesystem::file_status status = it->symlink_status(failure);
            if (failure)
                break;
            if (!std::filesystem::is_symlink(status))
            {
                if (!Take(it->path(), name, folder.lineage, false))
                    return false;
                continue;
            }
            std::error_code unresolved;
            // Resolves the whole chain of links, and fails when the target is missing or the links
            // go round in a circle.
            const std::filesystem::path real = std::filesystem::canonical(it->path(), unresolved);
            if (unresolved)
                return Refuse("the link " + name.string() + " cannot be followed: " + unresolved.message());
            if (!Inside(real))
                return Refuse("the link " + name.string() + " leads out of the folder, to " + real.string());
            if (!Take(real, name, folder.lineage, true))
                return false;
        }
        if (failure)
            return Refuse("the folder " + (root_ / folder.name).string() + " cannot be read: " + failure.message());
        return true;
    }

    // Queues a folder or records a file. The name is the path seen in the folder, while real is
    // where the bytes are read, so a linked folder's files appear under the link's name.
    bool FolderWalk::Take(const std::filesystem::path& real, const std::filesystem::path& name,
                          const std::vector<FolderIdentity>& lineage, bool linked)
    {
        std::error_code failure;
        const std::filesystem::file_status status = std::filesystem::status(real, failure);
        if (failure)
            return Refuse(name.string() + " cannot be read: " + failure.message());
        if (std::filesystem::is_directory(status))
        {
            FolderIdentity identity;
            if (!Identify(real, identity))
                return Refuse("the folder " + name.string() + " cannot be read");
            // Only the folders above count, not all those seen: two links to one folder elsewhere
            // in the tree list its files twice under different names, while a link to a parent
            // would never end.
            if (std::find(lineage.begin(), lineage.end(), identity) != lineage.end())
                return Refuse("the link " + name.string() + " leads back into a folder it lies in (a loop)");
            // Each queued folder keeps its own copy, since its siblings share only the part above.
            std::vector<FolderIdentity> inner = lineage;
            inner.push_back(identity);
            pending_.push_back({real, name, std::move(inner)});
            return true;
        }
        if (!std::filesystem::is_regular_file(status))
            return Refuse(name.string() + " is no file or folder" + (linked ? " (a link to one)" : ""));
        // ModPack compares this size with the opened file before copying, and lays out the archive
        // by it.
        const std::uint64_t size = std::filesystem::file_size(real, failure);
        if (failure)
            return Refuse(name.string() + " cannot be read: " + failure.message());
        const std::string alias = AliasOf(name);
        if (!IsAskable(alias))
            return Refuse("the name " + name.string() + " gives the alias \"" + alias +
                          "\", which the game cannot ask for");
        files_.push_back({real, name.string(), alias, size});
        return true;
    }

    // The character after the root's text must be a slash: for root "/mods/a", "/mods/ab/x" starts
    // with the same text but has 'b' there and is outside. A root that already ends in '/' needs
    // no such test.
    bool FolderWalk::Inside(const std::filesystem::path& real) const
    {
        const std::string root = root_.string();
        const std::string path = real.string();
        return path == root || (path.size() > root.size() && path.starts_with(root) &&
                                (root.ends_with('/') || path[root.size()] == '/'));
    }

    // Returns false so that callers can store the reason and leave in one statement.
    bool FolderWalk::Refuse(const std::string& why)
    {
        error_ = why;
        return false;
    }
} // namespace

bool FolderFiles::List(const std::filesystem::path& folder, std::vector<FolderFile>& files, std::string& error)
{
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(folder, failure);
    if (status.type() == std::filesystem::file_type::not_found)
    {
        error = "the folder " + folder.string() + " does not exist";
        return false;
    }
    // If status failed, its error is kept and reported by the test below; canonical is called only
    // when there is none.
    const std::filesystem::path root = failure ? folder : std::filesystem::canonical(folder, failure);
    if (failure)
    {
        error = "the folder " + folder.string() + " cannot be read: " + failure.message();
        return false;
    }
    if (!std::filesystem::is_directory(status))
    {
        error = folder.string() + " is no folder";
        return false;
    }
    files.clear();
    if (!FolderWalk(root, files, error).Run())
        return false;
    if (files.empty())
    {
        error = "the folder " + folder.string() + " holds no file";
        return false;
    }
    // The same archive for the same folder, whatever order the disk lists.
    std::sort(files.begin(), files.end(),
              [](const FolderFile& left, const FolderFile& right) { return left.alias < right.alias; });
    // Comparing neighbours is enough because the list is sorted by alias.
    for (std::size_t i = 1; i < files.size(); ++i)
    {
        if (files[i - 1].alias == files[i].alias)
        {
            error = files[i - 1].name + " and " + files[i].name + " both give the alias \"" + files[i].alias +
                    "\" (names that differ only in case, or in '\\' and '/')";
            return false;
        }
    }
    return true;
}
