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
                  // The whole answer is sent from where it lies, not from a copy.
                  if (request.method != "HEAD")
                      connection.Send(head_);
                  else
                      connection.Send(head_.substr(0, head_.find("\r\n\r\n") + 4));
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

    // The reader's chunk, filled front to back and started again when full.
    struct Chunk
    {
        std::vector<char> bytes = std::vector<char>(kReadBytes);
        std::size_t filled = 0;
    };

    std::size_t CopyIntoChunk(char* data, std::size_t size, std::size_t count, void* target)
    {
        const std::size_t length = size * count;
        auto& chunk = *static_cast<Chunk*>(target);
        for (std::size_t copied = 0; copied < length;)
        {
            if (chunk.filled == chunk.bytes.size())
                chunk.filled = 0;
            const std::size_t piece = std::min(length - copied, chunk.bytes.size() - chunk.filled);
            std::memcpy(chunk.bytes.data() + chunk.filled, data + copied, piece);
            chunk.filled += piece;
            copied += piece;
        }
        return length;
    }

    // The same download through libcurl's easy interface, each block copied
    // out as it comes into a chunk of the engine reader's size, so that both
    // hand the bytes to the same memory.
    void PlainCurl(benchmark::State& state)
    {
        const std::string url = StreamedFile::Get().Url();
        Chunk chunk;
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
