/*
 * Checks a transfer at two moments. IsAllowedAddress judges the url text before a transfer starts;
 * Apply installs protocol limits and a callback that curl runs on a connection before it sends the
 * request there. The second check is needed because a host name or a redirect can lead to an
 * address the text does not show.
 */
#include "services/HttpTransportPolicy.h"

#include "services/HttpTransferHandle.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <strings.h>

namespace
{
    constexpr const char* kHttpsPrefix = "https://";
    constexpr const char* kHttpPrefix = "http://";

    bool StartsWith(const char* text, const char* prefix)
    {
        return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
    }

    bool IsLoopbackAddress(const char* address)
    {
        in_addr v4{};
        if (inet_pton(AF_INET, address, &v4) == 1)
            return (ntohl(v4.s_addr) >> 24) == 127;
        in6_addr v6{};
        if (inet_pton(AF_INET6, address, &v6) != 1)
            return false;
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        // An IPv4 address mapped into IPv6 sits in bytes 12 to 15, so byte 12 is its first number.
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }

    bool IsLoopbackHost(const char* host)
    {
        if (strcasecmp(host, "localhost") == 0)
            return true;
        const std::size_t length = std::strlen(host);
        // A url writes an IPv6 host in brackets, which inet_pton does not accept.
        if (length > 2 && host[0] == '[' && host[length - 1] == ']')
        {
            const std::string inner(host + 1, length - 2);
            return IsLoopbackAddress(inner.c_str());
        }
        return IsLoopbackAddress(host);
    }

    int CheckConnection(void* easy, char* primaryAddress, char*, int, int)
    {
        const char* scheme = nullptr;
        if (curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_SCHEME, &scheme) != CURLE_OK)
            return CURL_PREREQFUNC_ABORT;
        return HttpTransportPolicy::AllowsConnection(scheme, primaryAddress) ? CURL_PREREQFUNC_OK
                                                                             : CURL_PREREQFUNC_ABORT;
    }
}

bool HttpTransportPolicy::IsAllowedAddress(const char* url)
{
    if (url == nullptr)
        return false;
    if (StartsWith(url, kHttpsPrefix))
        return true;
    if (!StartsWith(url, kHttpPrefix))
        return false;
    // curl's own parser picks the host, so user data before an @ is not mistaken for it.
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
        return false;
    char* host = nullptr;
    const bool loopback = curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
                          curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && IsLoopbackHost(host);
    // host is still null when parsing failed, which curl_free accepts.
    curl_free(host);
    curl_url_cleanup(parsed);
    return loopback;
}

bool HttpTransportPolicy::AllowsConnection(const char* scheme, const char* address)
{
    if (scheme == nullptr || address == nullptr)
        return false;
    if (strcasecmp(scheme, "https") == 0)
        return true;
    return strcasecmp(scheme, "http") == 0 && IsLoopbackAddress(address);
}

void HttpTransportPolicy::Apply(HttpTransferHandle& transfer, const char* url)
{
    CURL* easy = transfer.GetEasy();
    // A start at https rules out http for redirects too; a start at http may move up to https.
    const bool secure = url != nullptr && StartsWith(url, kHttpsPrefix);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CheckConnection);
    // The callback gets only this pointer, and needs the easy handle to ask for the scheme.
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, easy);
}
