#pragma once

class HttpTransferHandle;

// Where the client may fetch from: "https://" anywhere, plain "http://" only
// from this machine (a loopback address). A redirect never leaves https for
// http, and every connection a transfer makes, redirects included, is held
// to the same rule.
namespace HttpTransportPolicy
{
    // Whether a transfer may start at the address: an exactly lower-case
    // "https://" or "http://" scheme, the latter to "localhost", 127.x.x.x
    // or [::1].
    bool IsAllowedAddress(const char* url);
    // Whether a connection of the transfer library's scheme name ("HTTP",
    // "HTTPS", any case) to that numeric address may be used.
    bool AllowsConnection(const char* scheme, const char* address);
    // Sets the transfer's protocols, redirect protocols and connection check
    // for a transfer that starts at url.
    void Apply(HttpTransferHandle& transfer, const char* url);
}
