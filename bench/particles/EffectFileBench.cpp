/*
 * Compares reading particle effect files through ParticleStreamReader with a bare parse of the
 * same bytes. PlainFieldReader offers the field calls that the ParticleRecordLayout templates
 * make, so ReadPlain reuses those layouts and differs in how bytes are fetched. All its reads
 * share one moving pointer, so the order of calls must follow the file exactly. Both benchmarks
 * use the same samples and report bytes per second.
 */
#include "particles/ParticleEffectData.h"
#include "particles/ParticleRecordLayout.h"
#include "particles/ParticleState.h"
#include "particles/ParticleStreamReader.h"
#include "tools/ParticleFileWriter.h"
#include "tools/ParticleSamples.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// No library reads this format, so the peer is the plain form of the same
// parse: every item copied from a moving pointer, with no check of the
// bytes left, of counts or of lengths, and no failure to report. The
// difference is what reading untrusted files safely costs.
class PlainFieldReader
{
public:
    static constexpr bool kReading = true;

    // The pointer must already be past the file's first four bytes, and the bytes must outlive the
    // reader, which keeps no copy.
    PlainFieldReader(const std::uint8_t* at, std::uint16_t minorVersion) : at_(at), minorVersion_(minorVersion) {}

    std::uint16_t MinorVersion() const { return minorVersion_; }
    void Int32(std::int32_t& value) { Copy(value); }
    void Float(float& value) { Copy(value); }
    void Bool(bool& value)
    {
        // A flag takes four bytes in the file, and any value but 0 is true.
        std::int32_t raw;
        Copy(raw);
        value = raw != 0;
    }
    void Text(String& text)
    {
        std::int32_t length;
        Copy(length);
        // The text ends at the first null, but the pointer moves by the full stored length. A
        // length of 8 holding "fire" and four nulls gives four characters and a move of 8.
        text.Assign(reinterpret_cast<const char*>(at_), static_cast<std::uint32_t>(strnlen(
                                                            reinterpret_cast<const char*>(at_), length)));
        at_ += length;
    }
    void TextList(std::vector<String>& list)
    {
        std::int32_t count;
        Copy(count);
        // Four bytes follow the count and are passed over; the items start after them.
        at_ += 4;
        list.resize(static_cast<std::size_t>(count));
        for (String& text : list)
            Text(text);
    }
    void Curve(ParticleCurve& curve)
    {
        std::int32_t count;
        Copy(count);
        at_ += 4;
        curve.samples.resize(static_cast<std::size_t>(count));
        // All samples are copied in one block: five of them take 20 bytes. The two values after
        // them are copied at the size of their own fields.
        std::memcpy(curve.samples.data(), at_, curve.samples.size() * sizeof(float));
        at_ += curve.samples.size() * sizeof(float);
        Copy(curve.isConstant);
        Copy(curve.constantValue);
    }
    void Spline(ParticleCurveSpline& spline)
    {
        std::int32_t count;
        Copy(count);
        // The keys are stepped over without being stored, so only the spline's name is kept. The
        // step must still be exact, or the name would be read from the wrong place.
        at_ += 4 + static_cast<std::size_t>(count) * sizeof(ParticleSplineKey);
        Text(spline.name);
    }

    template <typename Record, typename ReadFields>
    void Records(std::vector<RefHolder<Record>>& list, ReadFields readFields)
    {
        std::int32_t count;
        Copy(count);
        list.clear();
        for (std::int32_t i = 0; i < count; ++i)
        {
            // The holder takes over the new record, then readFields fills it through this same
            // reader, leaving the pointer at the next record. A count of 0 leaves the list empty.
            list.push_back(RefHolder<Record>::Adopt(new Record()));
            readFields(*this, *list.back());
        }
    }

private:
    template <typename T>
    void Copy(T& value)
    {
        // memcpy works at any address; fields after a text of odd length need not be aligned for
        // their type.
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
    }

    const std::uint8_t* at_;
    std::uint16_t minorVersion_;
};

void ReadPlain(const std::vector<std::uint8_t>& bytes, ParticleEffectData& data)
{
    // The minor version is stored high byte first: bytes 1 and 2 give 258. The fields start at the
    // fifth byte.
    PlainFieldReader reader(bytes.data() + 4, static_cast<std::uint16_t>((bytes[2] << 8) | bytes[3]));
    reader.Text(data.name);
    ParticleRecordLayout::Globals(reader, data.globals);
    reader.Records(data.emitters, ParticleRecordLayout::Emitter<PlainFieldReader>);
    reader.Records(data.modelEmitters, ParticleRecordLayout::ModelEmitter<PlainFieldReader>);
    reader.Records(data.entries, ParticleRecordLayout::Entry<PlainFieldReader>);
    for (Vector4* corner : {&data.boundsMin, &data.boundsMax})
    {
        reader.Float(corner->x);
        reader.Float(corner->y);
        reader.Float(corner->z);
        reader.Float(corner->w);
    }
}

// The samples of the demo data, each in every minor version.
std::vector<std::vector<std::uint8_t>> SampleFiles()
{
    std::vector<std::vector<std::uint8_t>> files;
    for (const ParticleSamples::SampleFile& file : ParticleSamples::MakeSampleFiles())
        files.push_back(file.bytes);
    return files;
}

std::int64_t TotalBytes(const std::vector<std::vector<std::uint8_t>>& files)
{
    std::int64_t total = 0;
    for (const auto& file : files)
        total += static_cast<std::int64_t>(file.size());
    return total;
}

void ReadEffectFilesOurs(benchmark::State& state)
{
    ResetParticleStateForTests();
    const auto files = SampleFiles();
    for (auto _ : state)
    {
        for (const auto& file : files)
        {
            // Reader and data are made anew for each file, so the time includes building and
            // freeing the records, as it does for the data in the plain form.
            ParticleStreamReader reader;
            reader.OpenBytes(file.data(), file.size(), String("bench.prt"));
            ParticleEffectData data;
            if (!data.Read(reader))
                state.SkipWithError("a sample was refused");
            benchmark::DoNotOptimize(data.emitters.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}

void ReadEffectFilesPlain(benchmark::State& state)
{
    ResetParticleStateForTests();
    const auto files = SampleFiles();
    for (auto _ : state)
    {
        for (const auto& file : files)
        {
            ParticleEffectData data;
            ReadPlain(file, data);
            benchmark::DoNotOptimize(data.emitters.data());
        }
    }
    // One iteration reads every sample once, so the bytes are the iterations times the size of the
    // whole set.
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}
} // namespace

BENCHMARK(ReadEffectFilesOurs)->Name("ReadEffectFiles@ParticleStreamReader");
BENCHMARK(ReadEffectFilesPlain)->Name("ReadEffectFiles@PlainUncheckedReads");
