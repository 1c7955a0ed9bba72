#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "app/Console.h"

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>
#include <string>

namespace
{
struct Variables
{
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f = 0.0f;
    bool b = false;
    Vector4 v{};
    Matrix4 m{};
};

bool Accept(const char*)
{
    return true;
}

bool Refuse(const char*)
{
    return false;
}

void RegisterEveryKind(Console& console, Variables& values)
{
    console.RegisterI8("i8", "", &values.i8);
    console.RegisterU8("u8", "", &values.u8);
    console.RegisterI16("i16", "", &values.i16);
    console.RegisterU16("u16", "", &values.u16);
    console.RegisterI32("i32", "", &values.i32);
    console.RegisterU32("u32", "", &values.u32);
    console.RegisterI64("i64", "", &values.i64);
    console.RegisterU64("u64", "", &values.u64);
    console.RegisterFloat("f", "", &values.f);
    console.RegisterBool("b", "", &values.b);
    console.RegisterVector("v", "", &values.v);
    console.RegisterMatrix("m", "", &values.m);
    console.RegisterCommand("ok", "", Accept);
    console.RegisterCommand("no", "", Refuse);
}

// Runs the bytes as a console command file, "in.txt", with one variable of
// every kind and two commands registered. The same bytes are also "sub.txt",
// so that "@sub.txt" runs a nested file and "@in.txt" a file already running.
std::uint32_t RunConsoleFile(const std::uint8_t* data, std::size_t size)
{
    constexpr const char* kReader = "ConsoleFile";
    static const bool rooted = ScratchFolder::UseAsRoot(GetResourceManager(), kReader);
    const String path = ScratchFolder::WriteFile(kReader, "in.txt", data, size);
    if (!rooted || path.IsEmpty() || !ScratchFolder::Write(kReader, "sub.txt", data, size))
        return 0;
    Variables values;
    Console console;
    // Lines too long to run are refused and named; the fuzzer need not hear
    // of each.
    console.SetRefusalSink([](const std::string&) {});
    RegisterEveryKind(console, values);
    char output[256];
    return static_cast<std::uint32_t>(console.ExecuteFile(path.CStr(), output, sizeof(output)));
}

const FuzzReaderRegistration consoleFileRegistration("ConsoleFile", RunConsoleFile);
} // namespace
