#include "support/LoopbackServer.h"

#include "services/HttpStream.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    constexpr std::size_t kFileBytes = 64u << 20;
    constexpr std::uint32_t kReadBytes = 4u << 20;

    // A 64 MiB file on the loopback server, its answer made once.
    class StreamedFile
    {
    public:
        static StreamedFile& Get()
        {
            static StreamedFile file;
            return file;
        }

        std::string Url() const { return server_.Url("/file"); }

    private:
        StreamedFile()
            : head_(LoopbackServer::Reply(200, "application/octet-stream", std::string(kFileBytes, 'x'))),
              server_([this](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
                  const std::size_t headers = head_.find("\r\n\r\n") + 4;
                  connection.Send(request.method == "HEAD" ? head_.substr(0, headers) : head_);
              })
        {
        }

        const std::string head_;
        LoopbackServer server_;
    };

    // The engine's stream, read as the whole-file reader does: in large
    // steps, each waiting for more than the stream holds, until it ends.
    void EngineStream(benchmark::State& state)
    {
        const std::string url = StreamedFile::Get().Url();
        std::vector<char> chunk(kReadBytes);
        for (auto _ : state)
        {
            HttpStream stream;
            if (!stream.Open(url.c_str(), OpenMode::kRead, 0, 0))
            {
                state.SkipWithError("the stream does not open");
                return;
            }
            std::size_t total = 0;
            while (const std::uint32_t read = stream.Read(chunk.data(), kReadBytes))
                total += read;
            benchmark::DoNotOptimize(total);
            stream.Close();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    }

    std::size_t CopyIntoChunk(char* data, std::size_t size, std::size_t count, void* chunk)
    {
        const std::size_t length = size * count;
        auto& target = *static_cast<std::vector<char>*>(chunk);
        std::memcpy(target.data(), data, std::min(length, target.size()));
        return length;
    }

    // The same download through libcurl's easy interface, each block copied
    // out as it comes.
    void PlainCurl(benchmark::State& state)
    {
        const std::string url = StreamedFile::Get().Url();
        std::vector<char> chunk(CURL_MAX_WRITE_SIZE);
        for (auto _ : state)
        {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CopyIntoChunk);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &chunk);
            const CURLcode result = curl_easy_perform(easy);
            curl_easy_cleanup(easy);
            if (result != CURLE_OK)
            {
                state.SkipWithError("the download fails");
                return;
            }
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    }
}

BENCHMARK(EngineStream)->Name("Read64MiBOverHttp@HttpStream")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainCurl)->Name("Read64MiBOverHttp@libcurl")->Unit(benchmark::kMillisecond)->UseRealTime();
