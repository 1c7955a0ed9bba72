#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "vfs/ResourceManager.h"

#include <string>

namespace
{
constexpr const char* kVfsIniReader = "VfsIni";

// Reads the file into a fresh resource manager on the reader's folder and
// writes what it holds then to the second file. False when either fails.
bool ReadAndWrite(const char* from, const char* to, std::uint32_t* settings = nullptr)
{
    ResourceManager manager;
    if (!ScratchFolder::UseAsRoot(manager, kVfsIniReader) || !manager.ReadVfsIni(String(from)))
        return false;
    if (settings)
        *settings = static_cast<std::uint32_t>(manager.GetPackCount()) + 1;
    return manager.WriteVfsIni(String(to));
}

// Reads the bytes as the root folder's "vfs.ini" into a fresh resource
// manager, whose folder also holds a manifest and its archive for "Mod" and
// "Tvx" elements to name, and writes what it then holds. That file must read
// again; read and written once more it must come out the same (the first
// write may still differ: it puts links before manifests, which can change
// what a manifest's path leads to). Returns the packs read plus one.
std::uint32_t ReadVfsIni(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        ResourceManager writer;
        Pack pack;
        return ScratchFolder::UseAsRoot(writer, kVfsIniReader) &&
               ScratchFolder::Write(kVfsIniReader, "data.tvx", "archive", 7) &&
               writer.WritePackManifest(String("root://mod.mod"), &pack);
    }();
    std::uint32_t settings = 0;
    if (!ready || !ScratchFolder::Write(kVfsIniReader, "vfs.ini", data, size) ||
        !ReadAndWrite("vfs.ini", "root://first.ini", &settings))
        return 0;
    if (!ReadAndWrite("root://first.ini", "root://second.ini"))
        FuzzFailure("a vfs.ini written from one that was read does not read");
    if (!ReadAndWrite("root://second.ini", "root://third.ini"))
        FuzzFailure("a vfs.ini written twice does not read");
    if (ScratchFolder::Contents(kVfsIniReader, "second.ini") != ScratchFolder::Contents(kVfsIniReader, "third.ini"))
        FuzzFailure("a vfs.ini read and written again changes");
    return settings;
}

const FuzzReaderRegistration vfsIniRegistration(kVfsIniReader, ReadVfsIni);
} // namespace
