/*
 * Tests reading http addresses through the resource manager, as if they were files.
 * HttpFileScheme::Install adds the scheme to one manager; from then on Open gives a stream over
 * the download, and ReadFile gathers the whole body in memory. The servers run on this machine and
 * vary how the body's length is declared, because that decides whether a missing end or an
 * oversized file can be noticed early. Nearly every test ends by checking that no HTTP handle is
 * still in use, which would mean that a stream or a failed open kept its connection.
 */
#include "support/LoopbackServer.h"
#include "support/StreamBytes.h"

#include "services/HttpClient.h"
#include "services/HttpFileScheme.h"

#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "core/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // The handler keeps its own copy of the payload, since it runs on after this function has
    // returned.
    LoopbackServer::Handler SchemeFiles(const std::string& payload)
    {
        return [payload](const LoopbackServer::Request& request) -> std::string {
            if (request.target == "/file")
                return LoopbackServer::Reply(200, "application/octet-stream", payload);
            if (request.target == "/page.xml")
                return LoopbackServer::Reply(200, "text/xml", "<?xml version=\"1.0\"?><page/>");
            return LoopbackServer::Reply(404, "text/html", "not here");
        };
    }

    // Serves the payload in three framings: chunked in pieces (no length),
    // with a length, and until the connection closes; "/cut" declares more
    // than it sends.
    LoopbackServer::Responder Framings(const std::string& payload)
    {
        return [payload](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
            const bool headOnly = request.method == "HEAD";
            if (request.target == "/chunked")
            {
                // A HEAD request gets the same headers as a GET but must get no body.
                if (!connection.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") || headOnly)
                    return;
                constexpr std::size_t kPiece = 50000;
                for (std::size_t at = 0; at < payload.size(); at += kPiece)
                {
                    const std::string piece = payload.substr(at, kPiece);
                    char size[16];
                    // A chunk starts with its size in hexadecimal: a full piece of 50000 bytes is
                    // announced as "c350". The 1 MiB payload makes 20 such pieces and a last one
                    // of 48576, "bdc0".
                    std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
                    if (!connection.Send(size + piece + "\r\n"))
                        return;
                }
                // The chunk of size zero ends the body; without it the client would take the
                // answer as cut off.
                connection.Send("0\r\n\r\n");
                return;
            }
            std::string answer = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            if (request.target == "/framed")
                answer += "Content-Length: " + std::to_string(payload.size()) + "\r\n";
            // Ten times the real size is promised, so the connection closes with nine tenths
            // missing.
            if (request.target == "/cut")
                answer += "Content-Length: " + std::to_string(payload.size() * 10) + "\r\n";
            // For /unframed neither length line is added, and only the closing connection marks
            // the end of the body.
            connection.Send(answer + "\r\n" + (headOnly ? "" : payload));
        };
    }

    // ReadFile's bytes, or "<failed>".
    std::string ReadWhole(ResourceManager& manager, const std::string& url)
    {
        // On success the buffer belongs to the caller and has to go back through
        // MemoryManager::Free. The byte just past the data must be zero, so that text can be used
        // as a C string; size does not count it.
        void* buffer = nullptr;
        std::uint64_t size = 0;
        if (!manager.ReadFile(String(url.c_str()), buffer, size, 1))
            return "<failed>";
        const char* bytes = static_cast<const char*>(buffer);
        std::string data = bytes[size] == '\0' ? std::string(bytes, size) : "<unterminated>";
        MemoryManager::Free(buffer);
        return data;
    }

    // Opens without format checks; the stream or null.
    std::unique_ptr<Stream> Open(ResourceManager& manager, const std::string& url,
                                 std::uint32_t mode = OpenMode::kRead)
    {
        std::unique_ptr<Stream> stream;
        std::int32_t format = PT_NOTNEEDED;
        if (!manager.Open(String(url.c_str()), mode, stream, format))
            return nullptr;
        return stream;
    }
}

TEST(HttpFileScheme, HttpPathsAreReadableOnlyWhileInstalled)
{
    const std::string payload = PatternBytes(70000);
    LoopbackServer server(SchemeFiles(payload));
    const std::string url = server.Url("/file");
    ResourceManager manager;
    EXPECT_FALSE(manager.CanRead(String("http")));
    EXPECT_EQ(Open(manager, url), nullptr);
    // Without the scheme the open fails before any connection is made.
    EXPECT_EQ(server.Connections(), 0);

    HttpFileScheme::Install(manager);
    EXPECT_TRUE(manager.CanRead(String("http")));
    EXPECT_FALSE(manager.CanWrite(String("http")));
    std::unique_ptr<Stream> stream = Open(manager, url);
    ASSERT_NE(stream, nullptr);
    // The size is known before the first read, because the server declared it in its headers.
    EXPECT_EQ(stream->Size(), payload.size());
    EXPECT_TRUE(ReadToEnd(*stream, 4096) == payload);
    EXPECT_TRUE(stream->IsOk());
    // The stream holds an HTTP handle while it is open, so it is closed before the scheme goes and
    // the handles are counted.
    stream.reset();

    HttpFileScheme::Uninstall(manager);
    // Counted anew, since the successful open made connections; only the difference shows that the
    // refused open made none.
    const int connections = server.Connections();
    EXPECT_FALSE(manager.CanRead(String("http")));
    EXPECT_EQ(Open(manager, url), nullptr);
    EXPECT_EQ(server.Connections(), connections);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpFileScheme, RefusesMissingFilesWritesAndByteRanges)
{
    LoopbackServer server(SchemeFiles("data"));
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    EXPECT_EQ(Open(manager, server.Url("/missing")), nullptr);
    EXPECT_EQ(Open(manager, server.Url("/file"), OpenMode::kWrite), nullptr);
    EXPECT_FALSE(manager.CreateDirectories(String(server.Url("/folder/file").c_str())));

    // A pack entry's range: the stream could not stop at the range's end.
    OpenRequest range;
    // The request goes straight to the provider, because Open takes a path alone and cannot ask
    // for a part of a file.
    range.path = String(server.Url("/file").c_str());
    range.offset = 1;
    range.size = 2;
    FileSystemProvider* provider = manager.FindProvider(String("http"));
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->OpenStream(range, OpenMode::kRead), nullptr);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpFileScheme, DetectsTheFormatOfAServedFile)
{
    LoopbackServer server(SchemeFiles(PatternBytes(1000)));
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    // The binary file has no signature, and the stream cannot go back to
    // sample its text.
    EXPECT_EQ(manager.DetectFileFormat(String(server.Url("/page.xml").c_str())), PT_TML);
    EXPECT_EQ(manager.DetectFileFormat(String(server.Url("/file").c_str())), PT_UNKNOWN);
    // A missing file gives another result than a file whose format is not recognized, so callers
    // can tell them apart.
    EXPECT_EQ(manager.DetectFileFormat(String(server.Url("/missing").c_str())), PT_NOTNEEDED);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpFileScheme, LoaderThreadsReadThroughOneManager)
{
    const std::string payload = PatternBytes(90000);
    LoopbackServer server(SchemeFiles(payload));
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    std::vector<std::string> results(3);
    std::vector<std::thread> loaders;
    // Each loader opens its own stream and writes its own result; what they share is the manager
    // and the client's pool. A failed open leaves the result empty, which the comparison below
    // reports.
    for (std::size_t i = 0; i < results.size(); ++i)
        loaders.emplace_back([&, i] {
            if (std::unique_ptr<Stream> stream = Open(manager, server.Url("/file")))
                results[i] = ReadToEnd(*stream, 4096);
        });
    for (std::thread& loader : loaders)
        loader.join();
    // Compared with == inside EXPECT_TRUE, so that a failure does not print the whole payload.
    for (const std::string& result : results)
        EXPECT_TRUE(result == payload);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpFileScheme, ReadFileTakesEveryFramingBeyondTheStreamBuffer)
{
    // The payload is 16 times the 64 KiB given to Install below, so ReadFile has to drain and
    // refill the buffer many times.
    const std::string payload = PatternBytes(1 << 20);
    LoopbackServer server(Framings(payload));
    ResourceManager manager;
    HttpFileScheme::Install(manager, 64 * 1024);
    for (const char* path : {"/chunked", "/framed", "/unframed"})
        EXPECT_TRUE(ReadWhole(manager, server.Url(path)) == payload) << path;
    // A body shorter than declared must fail as a whole; the part that did arrive is not handed
    // out.
    EXPECT_TRUE(ReadWhole(manager, server.Url("/cut")) == "<failed>");
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

// A peer that declares more than ReadFile takes is refused at its headers:
// the body it goes on sending is never buffered.
TEST(HttpFileScheme, ReadFileRefusesADeclaredLengthAboveTheLimitAtTheHeader)
{
    // The headers declare 10 GiB, 160 times this limit of 64 MiB.
    constexpr std::size_t kLimit = 64u << 20;
    constexpr std::size_t kPiece = 64u << 10;
    // Written on the server's side and read by the test, hence atomic. It is declared before the
    // server so that it outlives the handler that refers to it.
    std::atomic<std::size_t> sent{0};
    LoopbackServer server([&sent](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n") || request.method == "HEAD")
            return;
        const std::string piece(kPiece, 'x');
        // Sending ends when the client closes the connection. The bound on sent ends it too if the
        // client reads on, so a wrong client fails the check below instead of looping through the
        // declared length.
        while (sent.load() < kLimit && connection.Send(piece))
            sent += kPiece;
    });
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    manager.SetReadFileLimit(kLimit);
    EXPECT_TRUE(ReadWhole(manager, server.Url("/endless")) == "<failed>");
    // What the socket buffers took before the connection was closed, far
    // from the limit.
    EXPECT_LT(sent.load(), kLimit / 4);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpFileScheme, RefusesAnAnswerCutBeforeItsHeadersEnd)
{
    // The status line alone says 200, but the empty line that ends the headers never comes, so the
    // open must not succeed on it.
    LoopbackServer server([](const LoopbackServer::Request&) { return std::string("HTTP/1.1 200 OK\r\n"); });
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    EXPECT_EQ(Open(manager, server.Url("/file")), nullptr);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

// An empty file opens as one; ReadFile gives false for it, as for an
// empty file on disk.
TEST(HttpFileScheme, AnEmptyFileOpensAsAFileOfNoBytes)
{
    LoopbackServer server(
        [](const LoopbackServer::Request&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); });
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    std::unique_ptr<Stream> stream = Open(manager, server.Url("/empty"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Size(), 0u);
    EXPECT_TRUE(ReadToEnd(*stream, 4096).empty());
    // Reaching the end at once is not an error, so the stream still reports success after the read
    // that gave nothing.
    EXPECT_TRUE(stream->IsOk());
    stream.reset();
    EXPECT_TRUE(ReadWhole(manager, server.Url("/empty")) == "<failed>");
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpFileScheme, ReadFileStopsAtTheReadLimit)
{
    const std::string payload = PatternBytes(300000);
    LoopbackServer server(Framings(payload));
    ResourceManager manager;
    HttpFileScheme::Install(manager);
    // One byte below the size is the closest limit that must refuse: 299999 for 300000 bytes. The
    // chunked answer declares no length, so there the excess shows only in the bytes that arrive.
    manager.SetReadFileLimit(payload.size() - 1);
    EXPECT_TRUE(ReadWhole(manager, server.Url("/chunked")) == "<failed>");
    EXPECT_TRUE(ReadWhole(manager, server.Url("/framed")) == "<failed>");
    // A file of exactly the limit is still read, so the limit itself is an allowed size.
    manager.SetReadFileLimit(payload.size());
    EXPECT_TRUE(ReadWhole(manager, server.Url("/chunked")) == payload);
    EXPECT_TRUE(ReadWhole(manager, server.Url("/framed")) == payload);
}
