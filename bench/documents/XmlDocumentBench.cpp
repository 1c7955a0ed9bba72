#include "BenchDocument.h"

#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "core/XmlParser.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdint>
#include <memory>
#include <vector>

// Loading the bench document in its XML form: ours builds the document tree
// with decoded blocks and typed values; the peers build their XML trees
// from the same text. The parse case does the peers' work alone: our XML
// tree from the same text. Each loads once before timing: a load slow
// enough to be timed only once would otherwise pay for the heap's first
// growth alone, which the peers spread over many loads.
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

    bool TolvLoad(const std::vector<std::uint8_t>& text)
    {
        MemoryStream stream;
        stream.Open(text.data(), text.size(), OpenMode::kRead);
        XmlDataDocument document;
        const bool loaded = document.Load(&stream) == 1;
        benchmark::DoNotOptimize(document.GetBlockCount());
        return loaded;
    }

    bool TolvParse(const std::vector<std::uint8_t>& text)
    {
        const std::unique_ptr<XmlNode> document =
            XmlParser::Parse(reinterpret_cast<const char*>(text.data()), static_cast<std::uint32_t>(text.size()));
        benchmark::DoNotOptimize(document.get());
        return document != nullptr;
    }

    bool PugixmlLoad(const std::vector<std::uint8_t>& text)
    {
        pugi::xml_document document;
        const bool loaded = static_cast<bool>(document.load_buffer(text.data(), text.size()));
        benchmark::DoNotOptimize(document.first_child());
        return loaded;
    }

    bool TinyXml2Load(const std::vector<std::uint8_t>& text)
    {
        tinyxml2::XMLDocument document;
        const bool loaded =
            document.Parse(reinterpret_cast<const char*>(text.data()), text.size()) == tinyxml2::XML_SUCCESS;
        benchmark::DoNotOptimize(document.FirstChild());
        return loaded;
    }

    template <bool (*kLoad)(const std::vector<std::uint8_t>&)>
    void Load(benchmark::State& state)
    {
        const std::vector<std::uint8_t>& text = XmlText();
        if (!kLoad(text))
            state.SkipWithError("load failed");
        for (auto _ : state)
        {
            if (!kLoad(text))
                state.SkipWithError("load failed");
        }
        Finish(state, text);
    }
}

BENCHMARK(Load<TolvLoad>)->Name("XmlDocumentLoad10MB@XmlDataDocument")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<PugixmlLoad>)->Name("XmlDocumentLoad10MB@pugixml")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<TinyXml2Load>)->Name("XmlDocumentLoad10MB@TinyXML-2")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<TolvParse>)->Name("XmlParse10MB@XmlParser")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<PugixmlLoad>)->Name("XmlParse10MB@pugixml")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<TinyXml2Load>)->Name("XmlParse10MB@TinyXML-2")->Unit(benchmark::kMillisecond);
