#include "BenchDocument.h"

#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdint>
#include <memory>
#include <vector>

// Loading the bench document in its XML form: ours builds the document tree
// with decoded blocks and typed values; the peers build their XML trees
// from the same text.
namespace
{
    const std::vector<std::uint8_t>& XmlText()
    {
        static const std::vector<std::uint8_t> text = BenchDocument::Save(std::make_unique<XmlDataCodec>());
        return text;
    }

    void Finish(benchmark::State& state, const std::vector<std::uint8_t>& text)
    {
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
        state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    }

    void Tolv(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& text = XmlText();
        for (auto _ : state)
        {
            MemoryStream stream;
            stream.Open(text.data(), text.size(), OpenMode::kRead);
            XmlDataDocument document;
            if (document.Load(&stream) != 1)
                state.SkipWithError("load failed");
            benchmark::DoNotOptimize(document.GetBlockCount());
        }
        Finish(state, text);
    }

    void Pugixml(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& text = XmlText();
        for (auto _ : state)
        {
            pugi::xml_document document;
            if (!document.load_buffer(text.data(), text.size()))
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(document.first_child());
        }
        Finish(state, text);
    }

    void TinyXml2(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& text = XmlText();
        for (auto _ : state)
        {
            tinyxml2::XMLDocument document;
            if (document.Parse(reinterpret_cast<const char*>(text.data()), text.size()) != tinyxml2::XML_SUCCESS)
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(document.FirstChild());
        }
        Finish(state, text);
    }
}

BENCHMARK(Tolv)->Name("XmlDocumentLoad10MB@XmlDataDocument")->Unit(benchmark::kMillisecond);
BENCHMARK(Pugixml)->Name("XmlDocumentLoad10MB@pugixml")->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXml2)->Name("XmlDocumentLoad10MB@TinyXML-2")->Unit(benchmark::kMillisecond);
