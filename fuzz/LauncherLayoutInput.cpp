#include "FuzzReaders.h"

#include "launcher/LauncherLayout.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "ui/GuiManager.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr const char* kLauncherLayoutReader = "LauncherLayout";

// Builds what the bytes describe through one codec, then clears it again.
std::uint32_t BuildLauncherLayoutWith(const std::uint8_t* data, std::size_t size, std::unique_ptr<DataCodec> codec)
{
    MemoryStream stream;
    stream.Open(data, size, OpenMode::kRead);
    DataReader reader(&stream, std::move(codec));
    if (!reader.IsOpen())
        return 0;
    LauncherState state;
    ReadLauncherLayout(reader, state);
    const std::uint32_t built = static_cast<std::uint32_t>(state.gadgets.size() + state.sprites.size());
    GuiManager::Instance().Clear();
    state.ReleaseLayout();
    return built;
}

// The window-size probes of both forms, then the whole read through each
// form's codec. Returns the gadgets and sprites built and the sizes found.
std::uint32_t ReadLauncherLayoutInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        SetLauncherLogSink([](const std::string&) {});
        SetLauncherMessageSink([](const char*, const char*) {});
        return true;
    }();
    LauncherLayoutProbe probe;
    ReadLauncherLayoutSizeBinary(data, size < 1024 ? size : 1024, probe);
    const std::string text(reinterpret_cast<const char*>(data), size < 1023 ? size : 1023);
    ReadLauncherLayoutSizeText(text.c_str(), probe);
    std::uint32_t built = quiet ? probe.width ^ probe.height : 0;
    built += BuildLauncherLayoutWith(data, size, std::make_unique<BinaryDataCodec>());
    built += BuildLauncherLayoutWith(data, size, std::make_unique<XmlDataCodec>());
    return built;
}

const FuzzReaderRegistration launcherLayoutRegistration(kLauncherLayoutReader, ReadLauncherLayoutInput);
} // namespace
