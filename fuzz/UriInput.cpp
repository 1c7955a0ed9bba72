#include "FuzzReaders.h"

#include "services/Uri.h"

#include <cstdlib>
#include <string>

namespace
{
// Every query of a parsed address; the parts must lie inside the text.
void Query(const Uri& uri)
{
    const std::uint32_t length = uri.GetText().Length();
    if (uri.GetScheme().Length() > length || uri.GetHost().Length() > length || uri.GetPath().Length() > length ||
        uri.GetQuery().Length() > length || uri.GetFragment().Length() > length)
        std::abort();
    uri.GetUserName();
    uri.GetPassword();
    uri.GetPortNumber();
    std::uint8_t address[4];
    uri.GetHostAddress(address);
    uri.GetAuthority();
    uri.GetBase();
    uri.GetResource();
    uri.GetPathAndQuery();
    uri.HasPassword();
    uri.IsLocalHost();
    uri.IsMailAddress();
    uri.IsRelative();
    uri.GetHash();
}

// The first byte says whether to percent-encode; the rest, up to a zero
// byte, is the address. Parses it, runs every query, parses it again (which
// must give the same parts), and checks that decoding undoes encoding.
// Returns the parse state.
std::uint32_t ReadUri(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Uri uri(text.c_str(), (data[0] & 1) != 0);
    Query(uri);
    Uri again(uri);
    if (again.Parse() != uri.GetParseState() || !(again.GetHost() == uri.GetHost()) ||
        !(again.GetPath() == uri.GetPath()) || !(again.GetPort() == uri.GetPort()) || !uri.Equals(again))
        std::abort();

    const String plain(text.c_str());
    const String encoded = UriEncode(plain);
    if (!(UriDecode(encoded) == plain))
        std::abort();
    IsUriText(plain);
    UriDecode(plain);
    UriSchemeOfText(text.c_str());
    Query(UriJoin(plain, uri.GetPath()));
    return static_cast<std::uint32_t>(uri.GetParseState());
}

const FuzzReaderRegistration uriRegistration("Uri", ReadUri);
} // namespace
