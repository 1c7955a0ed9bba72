#pragma once

// Puts a fully written file in place of another in one step that outlives a
// power loss: the rename alone may still be in the folder's cache when the
// power goes, and the old file then comes back.
namespace DurableReplace
{
    // Renames source over target, then flushes the folder that holds target.
    // The caller has flushed source's own bytes before. False when the rename
    // fails (both files stay as they were) or the folder cannot be flushed
    // (target already reads as the new file, but is not known to be on disk).
    bool Rename(const char* source, const char* target);
}
