#pragma once

#include "TempFolder.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Points $HOME, the XDG folders and $TMPDIR of this process at folders under
// a temporary folder, makes its "game" folder the current folder and names
// the application, so the special folders never reach the real home or the
// build tree. Everything is put back and removed afterwards.
class SpecialFolderSandbox
{
public:
    explicit SpecialFolderSandbox(const char* applicationName = "velmora");
    ~SpecialFolderSandbox();
    SpecialFolderSandbox(const SpecialFolderSandbox&) = delete;
    SpecialFolderSandbox& operator=(const SpecialFolderSandbox&) = delete;

    // The sandbox folder + "/" + name.
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
    const TempFolder& Folder() const { return folder_; }
    // Sets or (with null) unsets a variable until the sandbox goes.
    void SetVariable(const char* name, const char* value);

private:
    TempFolder folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::string savedApplicationName_;
    std::string savedCurrentFolder_;
};
