/*
 * Runs HttpStream against small loopback servers whose handlers write each answer by hand, so that
 * good, odd and broken replies can all be produced. A stream is started with Open, which waits for
 * the verdict, or with Begin followed by Poll until the answer is no longer kWaiting. Reads then
 * run until one returns 0, and that alone does not mean success: IsOk tells a complete file from a
 * broken one. Streams on different threads share one transfer manager, so several tests finish by
 * checking that the count of handles in use is back at zero.
 */
#include "support/LoopbackServer.h"
#include "support/SlowResponders.h"
#include "support/StreamBytes.h"

#include "platform/BuildVersion.h"
#include "services/HttpClient.h"
#include "services/HttpStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // The payload is copied into the handler, so callers may pass a temporary and the server can
    // go on answering after the argument is gone. Except for /ranged, the reply depends on the
    // path and not on the method, so a HEAD probe and the GET after it get the same headers.
    LoopbackServer::Handler StreamedFiles(const std::string& payload)
    {
        return [payload](const LoopbackServer::Request& request) -> std::string {
            if (request.target == "/file")
                return LoopbackServer::Reply(200, "application/octet-stream", payload);
            if (request.target == "/moved")
                return LoopbackServer::Reply(301, "", "moved page", "Location: /file\r\n");
            // Without a Content-Length the closing of the connection is the one sign that the body
            // is over, so the stream cannot know a size beforehand.
            if (request.target == "/unframed")
                return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + payload;
            // The promised length is fixed, so a test has to pass fewer than 100000 bytes for the
            // body to end too early.
            if (request.target == "/cut")
                return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + payload;
            if (request.target == "/ranged")
            {
                const std::string range = request.Header("Range");
                // Any GET that does not ask for exactly this range fails with 500, so a stream
                // that forgets to pass its offset on cannot get through the test by accident.
                if (request.method == "GET" && range != "bytes=1000-")
                    return LoopbackServer::Reply(500, "", "");
                if (request.method != "GET")
                    return LoopbackServer::Reply(200, "", payload);
                // With a payload of 3000 bytes the body is the last 2000 and the label reads
                // "bytes 1000-2999/3000". The payload must hold at least 1000 bytes, since substr
                // throws when the start lies past the end.
                return LoopbackServer::Reply(206, "", payload.substr(1000),
                                             "Content-Range: bytes 1000-" + std::to_string(payload.size() - 1) +
                                                 "/" + std::to_string(payload.size()) + "\r\n");
            }
            return LoopbackServer::Reply(404, "text/html", "not here");
        };
    }
}

TEST(HttpStream, OpensHttpsOrLoopbackHttpForReading)
{
    LoopbackServer server(StreamedFiles("data"));
    const std::string url = server.Url("/file");
    HttpStream stream;
    EXPECT_FALSE(stream.Open("http://192.0.2.1/file", OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open("http://example.invalid/file", OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open("ftp://127.0.0.1:1/file", OpenMode::kRead, 0, 0));
    // Dropping the first four characters leaves "://" and the rest, so this is the server's own
    // working address with the scheme in capitals. Scheme matching is case-sensitive.
    EXPECT_FALSE(stream.Open(("HTTP" + url.substr(4)).c_str(), OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open("127.0.0.1/file", OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(nullptr, OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(url.c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_FALSE(stream.Open("data", 4, OpenMode::kRead));
    // The address, scheme, mode and memory refusals above happen before the server sees a
    // connection; the count would show an attempt made first and rejected later.
    EXPECT_EQ(server.Connections(), 0);
    // This address is acceptable, so the request goes out and the 404 is what makes Open fail. The
    // stream must then be closed and its handle returned, though the object lives on.
    EXPECT_FALSE(stream.Open(server.Url("/nothing").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);

    // https is tried: the plain server cannot answer its handshake.
    const int before = server.Connections();
    EXPECT_FALSE(stream.Open(("https" + url.substr(4)).c_str(), OpenMode::kRead, 0, 0));
    EXPECT_GT(server.Connections(), before);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpStream, ReadsAKnownLengthAndCutsTheLastRead)
{
    const std::string payload = PatternBytes(1300);
    LoopbackServer server(StreamedFiles(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.Size(), 1300u);
    EXPECT_STREQ(stream.GetPath(), server.Url("/file").c_str());
    EXPECT_TRUE(stream.IsRemote());
    EXPECT_FALSE(stream.CanSeek());
    EXPECT_FALSE(stream.Seek(0));
    EXPECT_EQ(stream.Write("x", 1), 0u);

    std::string data(1000, '\0');
    // The 1300 bytes come out as 1000, then 300 for a request of 1000, then 0. A short count at
    // the end of the file is therefore no error, and IsOk stays true after the final 0.
    EXPECT_EQ(stream.Read(data.data(), 1000), 1000u);
    std::string rest(1000, '\0');
    EXPECT_EQ(stream.Read(rest.data(), 1000), 300u);
    EXPECT_EQ(stream.Read(rest.data(), 1000), 0u);
    EXPECT_TRUE(data + rest.substr(0, 300) == payload);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.IsOk());
    EXPECT_EQ(stream.Tell(), 1300u);

    const auto requests = server.Requests();
    // One Open costs two requests: a HEAD to learn about the file, then the GET that carries the
    // content. Reading adds no more.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].Header("User-Agent"), std::string("Tolvar-engine/") + BuildVersion::kText);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(stream.IsClosed());
    // Close itself gives the handle back; the stream object is still in scope here.
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpStream, WithoutALengthReadsUntilTheServerCloses)
{
    const std::string payload = PatternBytes(200000);
    LoopbackServer server(StreamedFiles(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/unframed").c_str(), OpenMode::kRead, 0, 0));
    // An unknown size has its own marker value, which callers must test for before using Size as a
    // byte count.
    EXPECT_EQ(stream.Size(), HttpStream::kUnknownSize);
    EXPECT_TRUE(ReadToEnd(stream, 4096) == payload);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.IsOk());
}

TEST(HttpStream, FollowsRedirectsToTheFileItself)
{
    const std::string payload = PatternBytes(5000);
    LoopbackServer server(StreamedFiles(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/moved").c_str(), OpenMode::kRead, 0, 0));
    // The size has to be that of the redirect's target. The redirect answer has a short body of
    // its own, and neither its length nor its text may reach the reader.
    EXPECT_EQ(stream.Size(), 5000u);
    EXPECT_TRUE(ReadToEnd(stream, 1024) == payload);
}

TEST(HttpStream, StartsAtAnOffset)
{
    const std::string payload = PatternBytes(3000);
    LoopbackServer server(StreamedFiles(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/ranged").c_str(), OpenMode::kRead, 1000, 0));
    // Tell counts from the start of the file, not from the first byte received: it begins at 1000
    // and stands at 3000 after 2000 bytes are read.
    EXPECT_EQ(stream.Tell(), 1000u);
    EXPECT_TRUE(ReadToEnd(stream, 700) == payload.substr(1000));
    EXPECT_EQ(stream.Tell(), 3000u);
    EXPECT_TRUE(stream.IsEof());
}

TEST(HttpStream, CutDownloadsEndWithAnError)
{
    const std::string payload = PatternBytes(50000);
    LoopbackServer server(StreamedFiles(payload));
    HttpStream cut;
    ASSERT_TRUE(cut.Open(server.Url("/cut").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(cut.Size(), 100000u);
    // The 50000 bytes that did arrive are still handed out. Size goes on promising 100000, so the
    // failure shows in IsOk and not in missing data.
    EXPECT_TRUE(ReadToEnd(cut, 8192) == payload);
    EXPECT_FALSE(cut.IsOk());
}

TEST(HttpStream, AFullBufferHoldsTheDownloadBackUntilTheReaderTakesIt)
{
    const std::string payload = PatternBytes(300000);
    LoopbackServer server(StreamedFiles(payload));
    HttpStream capped;
    // The limit is far below the 300000 bytes of the file, so the download must pause until the
    // reader makes room.
    capped.SetBufferLimit(20000);
    // A download held back is not a stalled one.
    capped.SetTimeLimits(SlowResponders::ShortLimits());
    ASSERT_TRUE(capped.Open(server.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    // For two seconds another stream's reads step the shared manager, and
    // with it the capped download, whose reader takes nothing meanwhile.
    // (The server answers one connection at a time, so the other stream
    // needs its own.)
    LoopbackServer otherServer(SlowResponders::Trickle(40000, 1000, 50));
    HttpStream other;
    ASSERT_TRUE(other.Open(otherServer.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(ReadToEnd(other, 4096).size(), 40000u);

    // One read far beyond the limit fills in several turns of the buffer.
    std::string data(payload.size(), '\0');
    // Read waits until it has the whole amount asked for or the download ends; returning just what
    // the buffer held would give a short count here.
    EXPECT_EQ(capped.Read(data.data(), static_cast<std::uint32_t>(data.size())), payload.size());
    EXPECT_TRUE(data == payload);
    EXPECT_TRUE(capped.IsOk());
    EXPECT_TRUE(capped.IsEof());
}

// Bytes that come while a read waits go straight into its room, and the
// download holds still once that room is full; whatever the read sizes, each
// byte arrives once and in order, also when one read ends inside a block the
// library hands over.
TEST(HttpStream, ReadsOfAnySizeGetEveryByteInOrder)
{
    const std::string payload = PatternBytes(3u << 20);
    LoopbackServer server(StreamedFiles(payload));
    // The payload is 3145728 bytes. With the first size the reads return 1048576, 1, 1048576, 1
    // and then 1048574, so the last large read is cut two bytes short by the end of the file.
    for (const std::uint32_t chunk : {1u << 20, 100003u, 4093u})
    {
        HttpStream stream;
        ASSERT_TRUE(stream.Open(server.Url("/file").c_str(), OpenMode::kRead, 0, 0));
        std::string data;
        std::vector<char> buffer(chunk);
        // A one-byte read between the large ones ends a read inside a block.
        for (std::uint32_t length = chunk;; length = length == 1 ? chunk : 1)
        {
            const std::uint32_t count = stream.Read(buffer.data(), length);
            if (count == 0)
                break;
            data.append(buffer.data(), count);
            // Checked after each read, so that a lost or doubled byte stops the test at the read
            // that caused it.
            ASSERT_EQ(stream.Tell(), data.size());
        }
        EXPECT_TRUE(data == payload) << chunk;
        EXPECT_TRUE(stream.IsEof());
        EXPECT_TRUE(stream.IsOk());
    }
}

TEST(HttpStream, OnlySuccessfulAnswersAreFileContent)
{
    const std::string payload = PatternBytes(2000);
    // The payload is captured by reference, which works because it is declared before the server
    // and so outlives it.
    LoopbackServer server([&](const LoopbackServer::Request& request) {
        if (request.target == "/bothlengths")
            return "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nContent-Length: 20\r\n\r\n" + payload;
        // The other paths answer HEAD as if the file were there.
        if (request.target == "/nowhere" || request.method == "GET")
        {
            // These broken answers go to GET while HEAD gets a plain 200, so the probe passes and
            // the stream has to judge the second answer on its own. /nowhere is the exception and
            // redirects both methods.
            if (request.target == "/notmodified")
                return std::string("HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n");
            if (request.target == "/emptyredirect")
                return LoopbackServer::Reply(302, "", "");
            // Two lengths that disagree leave no way to tell where the body ends, so neither may
            // be believed, not even the one that fits the payload.
            if (request.target == "/twolengths")
                return "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nContent-Length: 1000\r\n\r\n" + payload;
            return LoopbackServer::Reply(302, "text/html", "<p>moved, but not saying where</p>");
        }
        return LoopbackServer::Reply(200, "", payload);
    });
    for (const char* path : {"/nowhere", "/redirect", "/notmodified", "/emptyredirect", "/twolengths", "/bothlengths"})
    {
        HttpStream stream;
        // Two outcomes are accepted: Open refuses, or it succeeds and the stream then yields no
        // bytes and reports an error. Content from such an answer, or a clean end, fails the test.
        if (!stream.Open(server.Url(path).c_str(), OpenMode::kRead, 0, 0))
            continue;
        EXPECT_EQ(ReadToEnd(stream, 100), "") << path;
        EXPECT_FALSE(stream.IsOk()) << path;
    }
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

// The transfer library takes an answer closed before its headers end for a
// whole one without a body; neither way of opening does.
TEST(HttpStream, AnswersCutBeforeTheirHeadersEndAreRefused)
{
    // /allcut breaks off both methods after the status line, /getcut lets the HEAD through and
    // breaks off the GET, and /lengthcut sends a length but never the blank line that ends the
    // headers.
    LoopbackServer server([](const LoopbackServer::Request& request) {
        if (request.target == "/getcut" && request.method == "HEAD")
            return LoopbackServer::Reply(200, "", "data");
        if (request.target == "/lengthcut")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n");
        return std::string("HTTP/1.1 200 OK\r\n");
    });
    for (const char* path : {"/allcut", "/getcut", "/lengthcut"})
    {
        HttpStream blocking;
        EXPECT_FALSE(blocking.Open(server.Url(path).c_str(), OpenMode::kRead, 0, 0)) << path;
        HttpStream polled;
        ASSERT_TRUE(polled.Begin(server.Url(path).c_str())) << path;
        HttpStream::Answer answer = HttpStream::Answer::kWaiting;
        // The loop gives up after 5000 steps of at least a millisecond each, so a stream that
        // never decides fails the check below with kWaiting instead of hanging the test.
        for (int step = 0; step < 5000 && answer == HttpStream::Answer::kWaiting; ++step)
        {
            answer = polled.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(answer, HttpStream::Answer::kRefused) << path;
    }
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

// A 200 answer whose headers end and whose body is empty is a file of no
// bytes, framed by its length or by the closed connection alike.
TEST(HttpStream, AnEmptyFileOpensAndReadsAsEmpty)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        if (request.target == "/closed")
            return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    for (const char* path : {"/length", "/closed"})
    {
        SCOPED_TRACE(path);
        HttpStream blocking;
        ASSERT_TRUE(blocking.Open(server.Url(path).c_str(), OpenMode::kRead, 0, 0));
        char byte = 0;
        EXPECT_EQ(blocking.Read(&byte, 1), 0u);
        EXPECT_TRUE(blocking.IsOk());
        EXPECT_TRUE(blocking.IsEof());
        EXPECT_EQ(blocking.GetStatus(), 200);
        HttpStream polled;
        ASSERT_TRUE(polled.Begin(server.Url(path).c_str()));
        HttpStream::Answer answer = HttpStream::Answer::kWaiting;
        for (int step = 0; step < 5000 && answer == HttpStream::Answer::kWaiting; ++step)
        {
            answer = polled.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(answer, HttpStream::Answer::kFile);
    }
    // A length of zero must stay distinct from no length at all: Size is 0 here and HasKnownSize
    // is true.
    HttpStream lengthKnown;
    ASSERT_TRUE(lengthKnown.Open(server.Url("/length").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_TRUE(lengthKnown.HasKnownSize());
    EXPECT_EQ(lengthKnown.Size(), 0u);
}

TEST(HttpStream, AtAnOffsetHandsOutOnlyTheBytesFromThere)
{
    const std::string payload = PatternBytes(3000);
    LoopbackServer server([&](const LoopbackServer::Request& request) {
        if (request.target == "/unframed")
            return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + (request.method == "GET" ? payload : "");
        // A partial answer counts only if it starts where it was asked to. Taking these bytes as
        // they come would put byte 500 of the file at position 1000.
        if (request.target == "/misplaced")
            return LoopbackServer::Reply(206, "", payload.substr(500), "Content-Range: bytes 500-2999/3000\r\n");
        if (request.target == "/unlabelled")
            return LoopbackServer::Reply(206, "", payload.substr(1000));
        // This whole-file answer has 600 bytes and ends before offset 1000 is reached, so there is
        // nothing valid to hand out and the stream must not end as if all were well.
        if (request.target == "/short")
            return LoopbackServer::Reply(200, "", payload.substr(0, 600));
        // The whole file, whatever range was asked for.
        return LoopbackServer::Reply(200, "", payload);
    });
    // An empty expected string means the case has to fail, either in Open or through IsOk after
    // reading; it does not stand for an empty file.
    struct Case
    {
        const char* path;
        std::string expected;
    };
    // For the first two the server ignores the range and sends all 3000 bytes with a 200, so the
    // stream has to drop the first 1000 itself.
    const Case cases[] = {
        {"/whole", payload.substr(1000)},
        {"/unframed", payload.substr(1000)},
        {"/misplaced", ""},
        {"/unlabelled", ""},
        {"/short", ""},
    };
    for (const Case& test : cases)
    {
        HttpStream stream;
        const bool opened = stream.Open(server.Url(test.path).c_str(), OpenMode::kRead, 1000, 0);
        const std::string read = opened ? ReadToEnd(stream, 700) : std::string();
        EXPECT_TRUE(read == test.expected) << test.path << ": " << read.size() << " bytes";
        if (test.expected.empty())
            EXPECT_TRUE(!opened || !stream.IsOk()) << test.path;
        else
            EXPECT_TRUE(stream.IsOk() && stream.Tell() == 3000u) << test.path;
    }
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().Header("Range"), "bytes=1000-");
}

TEST(HttpStream, TimeLimitsEndSilentProbesAndSlowDownloads)
{
    LoopbackServer silent(SlowResponders::Silent());
    // One byte every 100 milliseconds would take 10000 seconds for the whole body, so the read can
    // end in reasonable time just through the limits.
    LoopbackServer slow(SlowResponders::Trickle(100000, 1, 100));
    HttpStream stream;
    stream.SetTimeLimits(SlowResponders::ShortLimits());
    EXPECT_FALSE(stream.Open(silent.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.GetStatus(), HttpAnswer::kTimedOut);

    // The same stream is opened again after its failure, and the limits set once above still apply
    // to it.
    ASSERT_TRUE(stream.Open(slow.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.GetStatus(), 200);
    std::string data(100000, '\0');
    EXPECT_LT(stream.Read(data.data(), 100000), 100000u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetStatus(), HttpAnswer::kTimedOut);
    // Closing after a failed download still succeeds and keeps the status, so a caller can ask for
    // the reason afterwards.
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.GetStatus(), HttpAnswer::kTimedOut);
}

TEST(HttpStream, SeveralStreamsOnSeveralThreadsShareTheManager)
{
    const std::string payload = PatternBytes(120000);
    LoopbackServer server(StreamedFiles(payload));
    std::vector<std::string> results(4);
    std::vector<std::thread> readers;
    // Even indexes read with a known length and odd ones until the connection closes. The index is
    // captured by value because the loop goes on changing it, and each thread writes just its own
    // string in a vector that is never resized, so no lock is needed.
    for (std::size_t i = 0; i < results.size(); ++i)
        readers.emplace_back([&, i] {
            HttpStream stream;
            if (stream.Open(server.Url(i % 2 == 0 ? "/file" : "/unframed").c_str(), OpenMode::kRead, 0, 0))
                results[i] = ReadToEnd(stream, 3000 + static_cast<std::uint32_t>(i) * 1000);
        });
    // The results may be read only after the joins, and each stream has been destroyed by then,
    // which lets the handle count below be exact.
    for (std::thread& reader : readers)
        reader.join();
    for (const std::string& result : results)
        EXPECT_TRUE(result == payload);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}
