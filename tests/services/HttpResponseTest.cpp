/*
 * Feeds header lines and body blocks to HttpResponse through its static callbacks and checks what
 * it parsed and stored. Header and Block wrap these callbacks and return their answer, which is
 * the size taken, or another number to stop the transfer. The first block creates the body and
 * picks its kind from the content type, so the header lines have to come before it. The memory,
 * text and file bodies are then tested on their own.
 */
#include "services/HttpClient.h"
#include "services/HttpFileBody.h"
#include "services/HttpMemoryBody.h"
#include "services/HttpResponse.h"
#include "services/HttpTextBody.h"

#include "core/OpenMode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    std::size_t Header(HttpResponse& response, const std::string& line)
    {
        // The element size is 1 and the count is the length, the way libcurl calls such a
        // callback, with the response as the user pointer.
        return HttpResponse::OnHeaderLine(line.data(), 1, line.size(), &response);
    }

    std::size_t Block(HttpResponse& response, const std::string& data)
    {
        return HttpResponse::OnBodyData(data.data(), 1, data.size(), &response);
    }

    std::string BodyBytes(const HttpResponse& response)
    {
        const SharedRef<HttpBody> body = response.GetBody();
        // The reference keeps the body alive while its bytes are copied.
        if (!body)
            return "<no body>";
        // The explicit size keeps zero bytes, which the binary test relies on.
        return std::string(static_cast<const char*>(body->GetData()), static_cast<std::size_t>(body->GetSize()));
    }
}

TEST(HttpResponse, StatusLineGivesTheVersion)
{
    const struct
    {
        const char* line;
        // Versions other than 1.0 and 1.1, and a line without one, give 0. The protocol name may
        // be in lower case.
        int version;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n", HttpVersion::kHttp10},
        {"HTTP/1.1 404 Not Found\r\n", HttpVersion::kHttp11},
        {"HTTP/2 200\r\n", 0},
        {"http/1.1 200\r\n", HttpVersion::kHttp11},
        {"HTTP\r\n", 0},
    };
    for (const auto& c : cases)
    {
        HttpResponse response;
        // The whole length is accepted even when no version was found, so an unknown version
        // doesn't stop the transfer.
        EXPECT_EQ(Header(response, c.line), std::strlen(c.line));
        EXPECT_EQ(response.GetHeaders().GetVersion(), c.version) << c.line;
        EXPECT_EQ(response.GetState(), HttpTransferState::kReceivingHeaders);
        EXPECT_EQ(response.GetLastHeaderSize(), static_cast<int>(std::strlen(c.line)));
    }
}

TEST(HttpResponse, ContentTypeTakesTheBareMimeText)
{
    const struct
    {
        const char* line;
        int type;
    } cases[] = {
        {"Content-Type: text/xml;charset=utf-8\r\n", HttpContentType::kXml},
        {"content-type: text/xml\r\n", HttpContentType::kXml},
        {"Content-Type: application/octet-stream\r\n", HttpContentType::kOctetStream},
        {"Content-Type: image/png\r\n", HttpContentType::kPlainText},
        {"Content-Type:\r\n", HttpContentType::kJson},
    };
    for (const auto& c : cases)
    {
        HttpResponse response;
        // JSON is set first to show what the second line does to it: image/png is not a known type
        // and gives plain text, while a line without a value leaves JSON in place.
        Header(response, "Content-Type: application/json\r\n");
        Header(response, c.line);
        EXPECT_EQ(response.GetHeaders().GetContentType(), c.type) << c.line;
    }
}

TEST(HttpResponse, NamedFieldsAndAllowedMethodsAccumulate)
{
    HttpResponse response;
    Header(response, "Server: tiny/1.0\r\n");
    // This name begins like the one before but is a different field, so it must not replace the
    // server text.
    Header(response, "Server-Timing: db;dur=53\r\n");
    Header(response, "Location: http://127.0.0.1/next\r\n");
    Header(response, "Date: Tue, 01 Jan 2030 00:00:00 GMT\r\n");
    Header(response, "Content-Encoding: deflate\r\n");
    Header(response, "Allow: GET, POST, FOO, HEAD\r\n");
    Header(response, "Allow: PATCH,PATCH\r\n");
    const HttpResponseHeaders& headers = response.GetHeaders();
    EXPECT_STREQ(headers.GetServer().CStr(), "tiny/1.0");
    EXPECT_STREQ(headers.GetLocation().CStr(), "http://127.0.0.1/next");
    EXPECT_STREQ(headers.GetDate().CStr(), "Tue, 01 Jan 2030 00:00:00 GMT");
    EXPECT_EQ(headers.GetContentEncoding(), HttpContentEncoding::kDeflate);
    // GET, POST and HEAD add 0, 1 and 2, and the unknown FOO adds nothing. The second Allow line
    // appends to the list, and its repeated PATCH is kept as 8 twice.
    EXPECT_EQ(headers.GetAllowedMethods(), (std::vector<int>{0, 1, 2, 8, 8}));

    // A reset clears the transfer but keeps what the headers said.
    Block(response, "x");
    response.SetStatus(200);
    response.Reset();
    EXPECT_EQ(response.GetStatus(), 0);
    EXPECT_STREQ(response.GetStatusName(), "UNKNOWN");
    EXPECT_EQ(response.GetState(), HttpTransferState::kNew);
    EXPECT_FALSE(response.GetBody());
    EXPECT_EQ(headers.GetAllowedMethods().size(), 5u);
    EXPECT_STREQ(headers.GetServer().CStr(), "tiny/1.0");
    EXPECT_STREQ(headers.GetLocation().CStr(), "http://127.0.0.1/next");
    EXPECT_FALSE(headers.GetDate().IsEmpty());
}

TEST(HttpResponse, EachAnswerHasOneBodyLength)
{
    const struct
    {
        // The lines are sent in order, and only the answer to the last one is checked, so a line
        // that should be refused has to stand last.
        std::vector<std::string> lines;
        // -1 means that no usable length was given. After a conflict the first length stays: 12
        // followed by 13 keeps 12, while a repeated 12 is accepted. The value of twenty nines is
        // more than 64 bits can hold and is refused.
        std::int64_t length;
        // Two status lines without an empty line between them count as one answer, so its lengths
        // 12 and 9 conflict.
        bool refused;
    } cases[] = {
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: 12\r\n"}, 12, false},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length:12\r\n", "content-length: 12 \r\n"}, 12, false},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: 12, 12,12\r\n"}, 12, false},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: 12\r\n", "Content-Length: 13\r\n"}, 12, true},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: 12, 13\r\n"}, 12, true},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: 12\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 9\r\n"}, 12, true},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: -1\r\n"}, -1, true},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: \r\n"}, -1, true},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999\r\n"}, -1, true},
        {{"HTTP/1.1 200 OK\r\n", "Content-Length-Extra: 5\r\n"}, -1, false},
        // A new answer after the empty line starts again.
        {{"HTTP/1.1 302 Found\r\n", "Content-Length: 5\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
          "Content-Length: 7\r\n"},
         7, false},
    };
    for (const auto& c : cases)
    {
        HttpResponse response;
        std::size_t last = 0;
        for (const std::string& line : c.lines)
            last = Header(response, line);
        const std::string text = c.lines.back();
        EXPECT_EQ(response.GetHeaders().GetContentLength(), c.length) << text;
        EXPECT_EQ(response.GetHeaders().HasAmbiguousLength(), c.refused) << text;
        // A refused line answers 0 instead of its size, which libcurl takes as an error that ends
        // the transfer.
        EXPECT_EQ(last, c.refused ? 0u : text.size()) << text;
    }
}

TEST(HttpResponse, StatusCodeAndRangeBelongToTheLatestAnswer)
{
    HttpResponseHeaders headers;
    const auto parse = [&headers](const char* line) { headers.ParseLine(line, static_cast<int>(std::strlen(line))); };
    parse("HTTP/1.1 100 Continue\r\n");
    EXPECT_EQ(headers.GetStatusCode(), 100);
    // The empty line ends the interim answer, so the status line after it replaces 100 with 206.
    parse("\r\n");
    parse("HTTP/1.1 206 Partial Content\r\n");
    parse("Content-Range: bytes 1000-2999/3000\r\n");
    EXPECT_EQ(headers.GetStatusCode(), 206);
    EXPECT_EQ(headers.GetRangeStart(), 1000);
    // Trailer lines after the body open no answer.
    parse("\r\n");
    parse("Checksum: 1\r\n");
    EXPECT_EQ(headers.GetStatusCode(), 206);

    const struct
    {
        const char* line;
        // A code needs exactly three digits: 2000 and 20 give 0, and so does 002. More than one
        // space before the code does no harm.
        int status;
        std::int64_t rangeStart;
    } cases[] = {
        {"HTTP/1.0 404 Not Found\r\n", 404, -1},
        {"HTTP/1.1  200\r\n", 200, -1},
        {"HTTP/1.1 2000 OK\r\n", 0, -1},
        {"HTTP/1.1 20\r\n", 0, -1},
        {"HTTP/1.1 002 Low\r\n", 0, -1},
        {"HTTP/1.1\r\n", 0, -1},
        {"Content-Range: bytes */3000\r\n", 0, -1},
        {"Content-Range: bytes 5-9/10\r\n", 0, 5},
        {"Content-Range: items 5-9/10\r\n", 0, -1},
        {"Content-Range: bytes 5\r\n", 0, -1},
    };
    for (const auto& c : cases)
    {
        // This sets the code back to 0 and the start to -1. Without it, the Content-Range cases
        // would still show a code from an earlier line.
        headers.BeginTransfer();
        parse(c.line);
        EXPECT_EQ(headers.GetStatusCode(), c.status) << c.line;
        EXPECT_EQ(headers.GetRangeStart(), c.rangeStart) << c.line;
    }
}

TEST(HttpResponse, HeaderValueNeedsRoomAfterTheColon)
{
    // At length 9 the value is the one character at index 8. Length 8 ends right after the space
    // and length 6 has no colon, so both give null.
    EXPECT_STREQ(HttpHeaderValue("Server: x", 9), "x");
    EXPECT_EQ(HttpHeaderValue("Server: ", 8), nullptr);
    EXPECT_EQ(HttpHeaderValue("Server", 6), nullptr);
    HttpResponseHeaders headers;
    // The 12 characters have no line ending; the value simply runs to the given length.
    EXPECT_TRUE(HttpClient::ParseHeaders("Location: /a", 12, headers));
    EXPECT_STREQ(headers.GetLocation().CStr(), "/a");
}

TEST(HttpResponse, FirstBlockMakesTheBodyOfTheContentType)
{
    const struct
    {
        const char* type;
        // The expected body kind uses the same constants as the content type; text/html shares the
        // XML kind.
        int kind;
    } cases[] = {
        {"application/octet-stream", HttpContentType::kOctetStream},
        {"application/json", HttpContentType::kJson},
        {"application/x-www-form-urlencoded", HttpContentType::kForm},
        {"text/plain", HttpContentType::kPlainText},
        {"text/html", HttpContentType::kXml},
        {"text/xml", HttpContentType::kXml},
    };
    for (const auto& c : cases)
    {
        HttpResponse response;
        Header(response, std::string("Content-Type: ") + c.type + "\r\n");
        EXPECT_EQ(Block(response, "ab"), 2u);
        // The second block has to be added to the body that the first one made, which gives the
        // four bytes checked below.
        EXPECT_EQ(Block(response, "cd"), 2u);
        ASSERT_TRUE(response.GetBody()) << c.type;
        EXPECT_EQ(response.GetBody()->GetKind(), c.kind) << c.type;
        EXPECT_EQ(BodyBytes(response), "abcd");
        EXPECT_EQ(response.GetState(), HttpTransferState::kReceivingBody);
        // This is the size of the latest block, not the 4 bytes received in total.
        EXPECT_EQ(response.GetLastBlockSize(), 2);
    }
}

TEST(HttpResponse, BinaryAndCompressedBlocksAreKeptWhole)
{
    HttpResponse binary;
    Header(binary, "Content-Type: application/octet-stream\r\n");
    // The length is needed because the first byte is zero; without it the string would be empty.
    const std::string zeroFirst("\0\1\0\2", 4);
    EXPECT_EQ(Block(binary, zeroFirst), 4u);
    EXPECT_EQ(Block(binary, zeroFirst), 4u);
    EXPECT_EQ(BodyBytes(binary), zeroFirst + zeroFirst);

    HttpResponse compressed;
    Header(compressed, "Content-Encoding: deflate\r\n");
    Block(compressed, "\x78\x9c");
    // The bytes are stored as they came, without unpacking, and a body is made although no content
    // type was sent.
    EXPECT_EQ(BodyBytes(compressed), "\x78\x9c");

    HttpResponse empty;
    // The answer 0 is the full size of this empty block, and no body is made for it.
    EXPECT_EQ(HttpResponse::OnBodyData(nullptr, 1, 0, &empty), 0u);
    EXPECT_FALSE(empty.GetBody());
}

TEST(HttpResponse, BodyOverTheLimitStopsTheTransfer)
{
    HttpResponse response;
    response.SetBodyLimit(6);
    EXPECT_EQ(Block(response, "abcd"), 4u);
    // 4 stored bytes and 3 new ones make 7, over the limit of 6. The block is refused whole, so
    // "abcd" stays as it was and the next two bytes fit exactly.
    EXPECT_EQ(Block(response, "efg"), 0u);
    EXPECT_EQ(BodyBytes(response), "abcd");
    EXPECT_EQ(Block(response, "ef"), 2u);
    // SIZE_MAX times 2 doesn't fit into size_t, and the block is refused.
    EXPECT_EQ(HttpResponse::OnBodyData("x", SIZE_MAX, 2, &response), 0u);
}

TEST(HttpResponse, CallbacksWithoutResponseAnswer42)
{
    EXPECT_EQ(HttpResponse::OnHeaderLine("x", 1, 1, nullptr), 42u);
    EXPECT_EQ(HttpResponse::OnBodyData("x", 1, 1, nullptr), 42u);
}

TEST(HttpBodies, MemoryBodyCopiesOrViews)
{
    char source[] = "hello";
    HttpMemoryBody view(source, 5, false);
    // Without copying, the body points at the caller's array, which has to outlive it, and it
    // takes no writes.
    EXPECT_EQ(view.GetData(), source);
    EXPECT_EQ(view.Write("x", 1), 0);
    HttpMemoryBody copy(source, 5, true);
    // Changing the array after the copy was made shows that the copy has bytes of its own: it
    // still begins with "hello".
    source[0] = 'j';
    EXPECT_EQ(copy.Write(" you", 4), 4);
    EXPECT_EQ(std::string(static_cast<const char*>(copy.GetData()), 9), "hello you");
    char out[6] = {};
    EXPECT_EQ(copy.Read(out, 5), 5);
    // Reading goes on from the last position: of 9 bytes the first call took 5, this one gets the
    // remaining 4, and the next gets 0.
    EXPECT_EQ(copy.Read(out, 5), 4);
    EXPECT_EQ(copy.Read(out, 5), 0);
    EXPECT_EQ(copy.Read(nullptr, 5), 0);
    EXPECT_FALSE(HttpMemoryBody(nullptr, 10, true).IsValid());
    // A negative size makes the body invalid even with a good pointer.
    EXPECT_FALSE(HttpMemoryBody(source, -3, false).IsValid());
}

TEST(HttpBodies, TextBodiesReadFromAPosition)
{
    HttpXmlBody body(String("<a/>"));
    EXPECT_EQ(body.GetKind(), HttpContentType::kXml);
    EXPECT_EQ(body.Write("<b/>", 4), 4);
    EXPECT_EQ(body.Write(nullptr, 4), 0);
    char out[8] = {};
    EXPECT_EQ(body.Read(out, 3), 3);
    // 10 bytes are asked for, but 3 of the 8 are already read, so 5 come back. They fill the array
    // exactly and leave no terminator, hence the explicit length below.
    EXPECT_EQ(body.Read(out + 3, 10), 5);
    EXPECT_EQ(std::string(out, 8), "<a/><b/>");
    EXPECT_FALSE(HttpJsonBody(String()).IsValid());
    EXPECT_EQ(HttpFormBody(String("a=1")).GetKind(), HttpContentType::kForm);
}

TEST(HttpBodies, FileBodyStreamsThroughADiskFile)
{
    // mkstemp writes the real name over the X characters, so this has to be a writable array.
    char path[] = "/tmp/tolv_http_body_XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // Only the name is needed from here on; the file stays and the bodies open it by its path.
    close(descriptor);
    {
        // The inner scope ends the writing body before the same file is opened for reading.
        HttpFileBody body(path, OpenMode::kWrite);
        ASSERT_TRUE(body.IsValid());
        EXPECT_EQ(body.GetData(), nullptr);
        EXPECT_EQ(body.Write("file data", 9), 9);
        char out[4];
        // A body opened for writing gives no bytes back.
        EXPECT_EQ(body.Read(out, 4), 0);
    }
    HttpFileBody body(path, OpenMode::kRead);
    ASSERT_TRUE(body.IsValid());
    EXPECT_EQ(body.GetSize(), 9);
    // The zeroed array is longer than the 9 bytes read, so the text ends in a terminator for the
    // comparison.
    char out[16] = {};
    EXPECT_EQ(body.Read(out, 16), 9);
    EXPECT_STREQ(out, "file data");
    std::remove(path);
    EXPECT_FALSE(HttpFileBody("/nonexistent/dir/file", OpenMode::kRead).IsValid());
    EXPECT_FALSE(HttpFileBody(nullptr, true).IsValid());
}
