#include "support/LoopbackServer.h"
#include "support/StreamBytes.h"

#include "services/HttpClient.h"
#include "services/HttpStream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
    LoopbackServer::Handler Files(const std::string& payload)
    {
        return [payload](const LoopbackServer::Request& request) -> std::string {
            if (request.target == "/file")
                return LoopbackServer::Reply(200, "application/octet-stream", payload);
            if (request.target == "/moved")
                return LoopbackServer::Reply(301, "", "moved page", "Location: /file\r\n");
            if (request.target == "/unframed")
                return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + payload;
            if (request.target == "/cut")
                return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + payload;
            if (request.target == "/ranged")
            {
                const std::string range = request.Header("Range");
                if (request.method == "GET" && range != "bytes=1000-")
                    return LoopbackServer::Reply(500, "", "");
                if (request.method != "GET")
                    return LoopbackServer::Reply(200, "", payload);
                return LoopbackServer::Reply(206, "", payload.substr(1000),
                                             "Content-Range: bytes 1000-" + std::to_string(payload.size() - 1) +
                                                 "/" + std::to_string(payload.size()) + "\r\n");
            }
            return LoopbackServer::Reply(404, "text/html", "not here");
        };
    }
}

TEST(HttpStream, OpensOnlyPlainHttpForReading)
{
    LoopbackServer server(Files("data"));
    const std::string url = server.Url("/file");
    HttpStream stream;
    EXPECT_FALSE(stream.Open(("https" + url.substr(4)).c_str(), OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open("ftp://127.0.0.1:1/file", OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(("HTTP" + url.substr(4)).c_str(), OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open("127.0.0.1/file", OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(nullptr, OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(url.c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_FALSE(stream.Open("data", 4, OpenMode::kRead));
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_FALSE(stream.Open(server.Url("/nothing").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpStream, ReadsAKnownLengthAndCutsTheLastRead)
{
    const std::string payload = PatternBytes(1300);
    LoopbackServer server(Files(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.Size(), 1300u);
    EXPECT_STREQ(stream.GetPath(), server.Url("/file").c_str());
    EXPECT_TRUE(stream.IsRemote());
    EXPECT_FALSE(stream.CanSeek());
    EXPECT_FALSE(stream.Seek(0));
    EXPECT_EQ(stream.Write("x", 1), 0u);

    std::string data(1000, '\0');
    EXPECT_EQ(stream.Read(data.data(), 1000), 1000u);
    std::string rest(1000, '\0');
    EXPECT_EQ(stream.Read(rest.data(), 1000), 300u);
    EXPECT_EQ(stream.Read(rest.data(), 1000), 0u);
    EXPECT_TRUE(data + rest.substr(0, 300) == payload);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.IsOk());
    EXPECT_EQ(stream.Tell(), 1300u);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].Header("User-Agent"), "Tolvar-engine/0.4.2");
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpStream, WithoutALengthReadsUntilTheServerCloses)
{
    const std::string payload = PatternBytes(200000);
    LoopbackServer server(Files(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/unframed").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.Size(), HttpStream::kUnknownSize);
    EXPECT_TRUE(ReadToEnd(stream, 4096) == payload);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.IsOk());
}

TEST(HttpStream, FollowsRedirectsToTheFileItself)
{
    const std::string payload = PatternBytes(5000);
    LoopbackServer server(Files(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/moved").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.Size(), 5000u);
    EXPECT_TRUE(ReadToEnd(stream, 1024) == payload);
}

TEST(HttpStream, StartsAtAnOffset)
{
    const std::string payload = PatternBytes(3000);
    LoopbackServer server(Files(payload));
    HttpStream stream;
    ASSERT_TRUE(stream.Open(server.Url("/ranged").c_str(), OpenMode::kRead, 1000, 0));
    EXPECT_EQ(stream.Tell(), 1000u);
    EXPECT_TRUE(ReadToEnd(stream, 700) == payload.substr(1000));
    EXPECT_EQ(stream.Tell(), 3000u);
    EXPECT_TRUE(stream.IsEof());
}

TEST(HttpStream, CutDownloadsAndOverfullBuffersEndWithAnError)
{
    const std::string payload = PatternBytes(50000);
    LoopbackServer server(Files(payload));
    HttpStream cut;
    ASSERT_TRUE(cut.Open(server.Url("/cut").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(cut.Size(), 100000u);
    EXPECT_TRUE(ReadToEnd(cut, 8192) == payload);
    EXPECT_FALSE(cut.IsOk());

    HttpStream capped;
    capped.SetBufferLimit(10000);
    ASSERT_TRUE(capped.Open(server.Url("/file").c_str(), OpenMode::kRead, 0, 0));
    std::string data(50000, '\0');
    const std::uint32_t count = capped.Read(data.data(), 50000);
    EXPECT_LE(count, 10000u);
    EXPECT_TRUE(data.substr(0, count) == payload.substr(0, count));
    EXPECT_EQ(capped.Read(data.data(), 50000), 0u);
    EXPECT_FALSE(capped.IsOk());
}

TEST(HttpStream, SeveralStreamsOnSeveralThreadsShareTheManager)
{
    const std::string payload = PatternBytes(120000);
    LoopbackServer server(Files(payload));
    std::vector<std::string> results(4);
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < results.size(); ++i)
        readers.emplace_back([&, i] {
            HttpStream stream;
            if (stream.Open(server.Url(i % 2 == 0 ? "/file" : "/unframed").c_str(), OpenMode::kRead, 0, 0))
                results[i] = ReadToEnd(stream, 3000 + static_cast<std::uint32_t>(i) * 1000);
        });
    for (std::thread& reader : readers)
        reader.join();
    for (const std::string& result : results)
        EXPECT_TRUE(result == payload);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}
