#include "services/HttpClient.h"

#include "services/HttpRequestManager.h"
#include "services/HttpTransferHandle.h"

#include "core/CriticalSection.h"
#include "core/LibAllocators.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    constexpr std::uint32_t kPooledHandles = 10;

    struct ProtocolBit
    {
        const char* name;
        std::uint32_t bit;
    };

    constexpr ProtocolBit kProtocolBits[] = {
        {"dict", 0x200},    {"file", 0x400},   {"ftp", 0x4},       {"ftps", 0x8},      {"gopher", 0x2000000},
        {"http", 0x1},      {"https", 0x2},    {"imap", 0x1000},   {"imaps", 0x2000},  {"ldap", 0x80},
        {"ldaps", 0x100},   {"pop3", 0x4000},  {"pop3s", 0x8000},  {"rtmp", 0x80000},  {"rtsp", 0x40000},
        {"scp", 0x10},      {"sftp", 0x20},    {"smtp", 0x10000},  {"smtps", 0x20000}, {"telnet", 0x40},
        {"tftp", 0x800},
    };

    struct FeatureName
    {
        std::uint32_t bit;
        const char* text;
    };

    constexpr FeatureName kFeatureNames[] = {
        {0x1, "CURL_VERSION_IPV6 | "},
        {0x2, "CURL_VERSION_KERBEROS4 | "},
        {0x4, "CURL_VERSION_SSL | "},
        {0x8, "CURL_VERSION_LIBZ | "},
        {0x10, "CURL_VERSION_NTLM | "},
        {0x20, "CURL_VERSION_GSSNEGOTIATE | "},
        {0x40, "CURL_VERSION_DEBUG | "},
        {0x2000, "CURL_VERSION_CURLDEBUG | "},
        {0x80, "CURL_VERSION_ASYNCHDNS | "},
        {0x100, "CURL_VERSION_SPNEGO | "},
        {0x200, "CURL_VERSION_LARGEFILE | "},
        {0x400, "CURL_VERSION_IDN | "},
        {0x800, "CURL_VERSION_SSPI | "},
        {0x1000, "CURL_VERSION_CONV"},
        {0x4000, "CURL_VERSION_TLSAUTH_SRP | "},
        {0x8000, "CURL_VERSION_NTLM_WB | "},
    };

    // The client's process-wide state. Made on first use, before the exit
    // handler is registered, so it outlives that handler.
    struct ClientState
    {
        ClientState() { lock.Create(); }

        CriticalSection lock;
        bool initialised = false;
        bool atExitRegistered = false;
        std::uint32_t protocols = 0;
        HttpTimeLimits timeLimits;
        HttpRequestManager* manager = nullptr;
        std::vector<HttpTransferHandle*> idle;
        std::vector<HttpTransferHandle*> inUse;
    };

    ClientState& State()
    {
        static ClientState state;
        return state;
    }

    std::uint32_t ProtocolSet(const char* const* names)
    {
        std::uint32_t protocols = 0;
        for (; *names != nullptr; ++names)
            for (const ProtocolBit& entry : kProtocolBits)
                if (std::strcmp(entry.name, *names) == 0)
                {
                    protocols |= entry.bit;
                    break;
                }
        return protocols;
    }
}

bool HttpClient::Init()
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    if (state.initialised)
        return true;
    if (curl_global_init_mem(CURL_GLOBAL_ALL, &LibMalloc, &LibFree, &LibRealloc, &LibStrdup, &LibCalloc) != CURLE_OK)
        return false;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_FOURTH);
    // Without information every later entry point tries again.
    if (info == nullptr)
        return true;
    if (info->protocols == nullptr || info->protocols[0] == nullptr)
        return false;
    state.protocols = ProtocolSet(info->protocols);
    if (!state.atExitRegistered)
        state.atExitRegistered = std::atexit(&HttpClient::AtExit) == 0;
    state.manager = new HttpRequestManager;
    for (std::uint32_t i = 0; i < kPooledHandles; ++i)
    {
        HttpTransferHandle* handle = new HttpTransferHandle;
        if (handle == nullptr || handle->GetEasy() == nullptr)
        {
            delete handle;
            break;
        }
        state.idle.push_back(handle);
    }
    state.initialised = true;
    return true;
}

void HttpClient::AtExit()
{
    FreeIdleHandles();
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    delete state.manager;
    state.manager = nullptr;
}

std::uint32_t HttpClient::GetFeatureFlags()
{
    if (!Init())
        return 0;
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    return state.protocols;
}

bool HttpClient::IsProtocolSupported(std::uint32_t protocols)
{
    return (GetFeatureFlags() & protocols) == protocols;
}

int HttpClient::GetHttpVersion()
{
    return IsHttpSupported() ? HttpVersion::kHttp11 : 0;
}

HttpTransferHandle* HttpClient::AcquireHandle()
{
    if (!Init())
        return nullptr;
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    if (!state.initialised)
        return nullptr;
    HttpTransferHandle* handle = nullptr;
    if (!state.idle.empty())
    {
        handle = state.idle.front();
        state.idle.erase(state.idle.begin());
    }
    else
    {
        handle = new HttpTransferHandle;
        if (handle == nullptr)
            return nullptr;
        if (handle->GetEasy() == nullptr)
        {
            delete handle;
            return nullptr;
        }
    }
    state.inUse.push_back(handle);
    return handle;
}

void HttpClient::ReleaseHandle(HttpTransferHandle* handle)
{
    if (handle == nullptr)
        return;
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    const auto found = std::find(state.inUse.begin(), state.inUse.end(), handle);
    if (found == state.inUse.end())
        return;
    handle->Reset();
    state.inUse.erase(found);
    state.idle.push_back(handle);
}

std::uint32_t HttpClient::GetIdleHandleCount()
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    return static_cast<std::uint32_t>(state.idle.size());
}

std::uint32_t HttpClient::GetInUseHandleCount()
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    return static_cast<std::uint32_t>(state.inUse.size());
}

HttpRequestManager* HttpClient::GetRequestManager()
{
    if (!Init())
        return nullptr;
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    return state.manager;
}

bool HttpClient::Shutdown()
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    if (state.initialised && state.manager != nullptr)
        state.manager->Destroy();
    return true;
}

void HttpClient::FreeIdleHandles()
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    for (HttpTransferHandle* handle : state.idle)
        delete handle;
    state.idle.clear();
}

HttpTimeLimits HttpClient::GetTimeLimits()
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    return state.timeLimits;
}

void HttpClient::SetTimeLimits(const HttpTimeLimits& limits)
{
    ClientState& state = State();
    CriticalSectionGuard guard(state.lock);
    state.timeLimits = limits;
}

const char* HttpClient::FeatureNames(std::uint32_t features)
{
    thread_local char text[1024];
    text[0] = '\0';
    std::size_t length = 0;
    for (const FeatureName& entry : kFeatureNames)
    {
        if ((features & entry.bit) == 0)
            continue;
        const std::size_t add = std::strlen(entry.text);
        if (length + add >= sizeof(text))
            break;
        std::memcpy(text + length, entry.text, add + 1);
        length += add;
    }
    return text;
}

bool HttpClient::ParseHeaders(const char* line, int length, HttpResponseHeaders& headers)
{
    headers.ParseLine(line, length);
    return true;
}
