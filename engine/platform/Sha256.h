#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct evp_md_ctx_st;

// SHA-256 digests of bytes and files: what a downloaded program must match
// before it may run.
class Sha256
{
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False once the library failed; the digest is then worthless.
    bool Update(const void* data, std::size_t length);
    // The digest of everything given so far; none after a failure.
    std::optional<Digest> Finish();

    // The digest of an open file read from its start to its end.
    static std::optional<Digest> OfFile(int descriptor);
    // Exactly 64 hexadecimal digits, either case; anything else is none.
    static std::optional<Digest> FromHex(std::string_view text);

private:
    evp_md_ctx_st* context_ = nullptr;
    bool ok_ = false;
};
