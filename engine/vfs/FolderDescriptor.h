#pragma once

// An open folder to walk a path from, one component at a time, so that each
// step costs the same however deep the walk already is. Path-only: it
// serves lookups and creations inside the folder, not listings.
class FolderDescriptor
{
public:
    // The folder at path, absolute or relative to the current folder.
    explicit FolderDescriptor(const char* path);
    ~FolderDescriptor();
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }
    // Steps into the entry of that name, following a link to a folder.
    // False when it is no folder that can be entered: the descriptor stays
    // where it was and errno tells why.
    bool Enter(const char* name);

private:
    int descriptor_ = -1;
};
