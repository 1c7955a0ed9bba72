/*
 * Computes SHA-256 digests through OpenSSL, from memory in pieces or from an open file, and reads
 * digests written as hex. One flag, ok_, carries the state: a failed step clears it and later
 * steps then fail too, so callers may check Finish alone.
 */
#include "platform/Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <unistd.h>

namespace
{
    int HexDigitValue(char digit)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        return -1;
    }
}

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
    ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(context_);
}

bool Sha256::Update(const void* data, std::size_t length)
{
    // An empty piece succeeds without reaching OpenSSL, so data may then be null.
    ok_ = ok_ && (length == 0 || EVP_DigestUpdate(context_, data, length) == 1);
    return ok_;
}

std::optional<Sha256::Digest> Sha256::Finish()
{
    Digest digest{};
    unsigned int length = 0;
    if (!ok_ || EVP_DigestFinal_ex(context_, digest.data(), &length) != 1 || length != digest.size())
    {
        ok_ = false;
        return std::nullopt;
    }
    // The context is used up: later Update and Finish calls fail.
    ok_ = false;
    return digest;
}

std::optional<Sha256::Digest> Sha256::OfFile(int descriptor)
{
    // Hashing starts at the beginning wherever the descriptor stood, and moves its position.
    // Descriptors that cannot seek, such as pipes, are refused.
    if (descriptor < 0 || lseek(descriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    Sha256 hash;
    char block[65536];
    for (;;)
    {
        const ssize_t got = read(descriptor, block, sizeof(block));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (!hash.Update(block, static_cast<std::size_t>(got)))
            return std::nullopt;
    }
    return hash.Finish();
}

std::optional<Sha256::Digest> Sha256::FromHex(std::string_view text)
{
    Digest digest{};
    if (text.size() != digest.size() * 2)
        return std::nullopt;
    for (std::size_t at = 0; at < digest.size(); ++at)
    {
        const int high = HexDigitValue(text[at * 2]);
        const int low = HexDigitValue(text[at * 2 + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "a7" gives 10 * 16 + 7 = 167.
        digest[at] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}
