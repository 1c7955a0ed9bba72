/*
 * Loads, holds and writes the base pose and key tracks of one animated node. Read and ReadElement
 * gather raw track bytes from a stream or a document tree and hand them to BuildKeyBlock, which
 * trims them to whole records, packs them into one block and has the rotation arcs measured. Track
 * positions are not stored: GetTrackOffset derives them from counts_ and the record size, so
 * counts_, halfFormat_ and keyBlock_ must change together. ComposeTransformMatrix holds the rule
 * by which scale, rotation and translation become a matrix.
 */
#include "scene/Interpolator.h"

#include "core/BinaryDataElement.h"
#include "core/DataElementInfo.h"
#include "core/DataElementReader.h"
#include "core/VectorMath.h"
#include "core/XmlDataElement.h"
#include "scene/KeyRecord.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t kFullKeyBytes = sizeof(FullKeyRecord);
constexpr std::size_t kHalfKeyBytes = sizeof(HalfKeyRecord);

// Relies on the frame being the first member of both record types. The bytes are copied out
// because the block is a byte array, and reading it through an integer pointer would break the
// aliasing rules.
std::uint32_t InterpolatorRecordFrame(const std::uint8_t* record, bool half)
{
    if (half)
    {
        std::uint16_t frame;
        std::memcpy(&frame, record, sizeof(frame));
        return frame;
    }
    std::int32_t frame;
    std::memcpy(&frame, record, sizeof(frame));
    return static_cast<std::uint32_t>(frame);
}

// One template serves both document forms, so XML and binary output keep the same elements in the
// same order. A track without keys gets no element, which the readers take as a count of zero.
template <typename Element>
void WriteInterpolatorElement(DataNode& parent, const Interpolator& interpolator)
{
    auto* element = new Element("Interpolator");
    element->AddMatrix("FirstMatrix", &interpolator.GetBaseMatrix().rows[0].x);
    element->AddBool("HalfFormat", interpolator.IsHalfFormat());
    parent.AppendChild(element);
    for (std::uint32_t index = 0; index < Interpolator::kTrackCount; ++index)
    {
        const auto track = static_cast<Interpolator::Track>(index);
        const std::uint32_t count = interpolator.GetKeyCount(track);
        if (count == 0)
            continue;
        auto* keys = new Element(Interpolator::kTrackElementNames[index]);
        keys->AddU32("Count", count);
        // The stored copy of the last key stays in memory.
        keys->SetData(interpolator.GetTrackRecords(track),
                      static_cast<std::uint32_t>(count * interpolator.GetRecordSize()), true);
        // Either way a record is five units of this type, 5 * 2 = 10 or 5 * 4 = 20 bytes; the key
        // values go out as raw bit patterns.
        keys->SetDataType(interpolator.IsHalfFormat() ? ValueType::U16 : ValueType::U32);
        element->AppendChild(keys);
    }
}
} // namespace

// Indexed by Track and matched by name on reading, so the order must follow the enum, and a
// changed name would leave the tracks of existing documents unread.
const char* const Interpolator::kTrackElementNames[kTrackCount] = {"KeysScale", "KeysRotate", "KeysTranslate"};

Interpolator::Interpolator()
{
    SetFirstMatrix(IdentityMatrix());
}

// Keeps the matrix as given beside its decomposed parts. Where no key applies, SampleMatrix
// returns the one and SampleTransform the others, so both must be set together.
void Interpolator::SetFirstMatrix(const Matrix4& matrix)
{
    baseMatrix_ = matrix;
    DecomposeMatrixToQuaternion(matrix, baseScale_, baseRotation_, baseTranslation_);
    baseScale_.w = 1.0f;
    baseTranslation_.w = 1.0f;
}

void Interpolator::SetBasePose(const Vector4& scale, const Vector4& rotation, const Vector4& translation)
{
    baseScale_ = {scale.x, scale.y, scale.z, 1.0f};
    baseRotation_ = rotation;
    baseTranslation_ = {translation.x, translation.y, translation.z, 1.0f};
    baseMatrix_ = ComposeTransformMatrix(baseScale_, baseRotation_, baseTranslation_);
}

// Counts and block are cleared together because track offsets are computed from the counts.
// BuildFromMatrices depends on halfFormat_ going back to false, since it packs full records.
void Interpolator::Reset()
{
    std::fill(std::begin(counts_), std::end(counts_), 0u);
    firstKeyFrame_ = 0;
    lastKeyFrame_ = 0;
    keyBlock_.clear();
    keyBlock_.shrink_to_fit();
    rotationArcs_.clear();
    rotationArcs_.shrink_to_fit();
    halfFormat_ = false;
}

std::size_t Interpolator::GetRecordSize() const
{
    return halfFormat_ ? kHalfKeyBytes : kFullKeyBytes;
}

// Sums the tracks before this one, each with one record more than its count. With counts 3, 0 and
// 2 in half format, the translation track starts at byte (3 + 1) * 10 = 40.
std::size_t Interpolator::GetTrackOffset(Track track) const
{
    std::size_t offset = 0;
    for (std::uint32_t before = 0; before < track; ++before)
        if (counts_[before] != 0)
            offset += (std::size_t{counts_[before]} + 1) * GetRecordSize();
    return offset;
}

const std::uint8_t* Interpolator::GetTrackRecords(Track track) const
{
    if (counts_[track] == 0)
        return nullptr;
    return keyBlock_.data() + GetTrackOffset(track);
}

// Collects the raw bytes first and builds the block after the loop, so the record size is settled
// whichever order HalfFormat and the tracks arrive in.
void Interpolator::Read(DataElementReader& element)
{
    TrackBytes tracks[kTrackCount];
    bool more = element.Next();
    while (more)
    {
        if (element.OnAttribute())
        {
            if (DataNameIs(element.GetName(), "FirstMatrix"))
            {
                Matrix4 matrix;
                float values[16];
                element.GetValue().GetMatrix(values);
                std::memcpy(&matrix, values, sizeof(values));
                SetFirstMatrix(matrix);
            }
            else if (DataNameIs(element.GetName(), "HalfFormat"))
                halfFormat_ = element.GetValue().GetBool();
            more = element.Next();
            continue;
        }
        Track track = kTrackCount;
        for (std::uint32_t index = 0; index < kTrackCount; ++index)
            if (element.OnChild(kTrackElementNames[index]))
                track = static_cast<Track>(index);
        if (track == kTrackCount)
        {
            more = element.Next();
            continue;
        }
        DataElementReader keys(element.GetReader());
        TrackBytes& bytes = tracks[track];
        bytes = TrackBytes{};
        DataElementInfo* start = element.GetReader().GetName();
        const std::size_t most = std::size_t{kMostKeys} * kFullKeyBytes;
        // Data above 0x100000 * 20 = 20971520 bytes gets no buffer here; its bytes stay empty and
        // the track ends up without keys.
        if (start->hasData && start->dataLength != 0 && start->dataLength <= most)
        {
            bytes.bytes.resize(start->dataLength);
            // The vector must not be resized while keys is being read: the loop below recognises
            // the track's data by this pointer.
            start->buffer = bytes.bytes.data();
        }
        std::size_t delivered = 0;
        while (keys.Next())
        {
            const DataReader& reader = keys.GetReader();
            if (reader.GetNodeType() == DataPullNode::kElementData && !bytes.bytes.empty() &&
                reader.GetElementData()->data == bytes.bytes.data())
                delivered = std::min<std::size_t>(reader.GetElementData()->byteCount, bytes.bytes.size());
            else if (keys.OnAttribute() && DataNameIs(keys.GetName(), "Count"))
                bytes.count = keys.GetValue().GetU32();
        }
        // Cuts the buffer to what arrived, so that after a short delivery the zero filler is not
        // counted as keys.
        bytes.bytes.resize(delivered);
        more = element.Resume(keys);
    }
    BuildKeyBlock(tracks);
}

void Interpolator::ReadElement(const DataElement& element)
{
    const DataAttribute* half = element.FindAttribute("HalfFormat");
    halfFormat_ = half != nullptr && half->GetBool();
    const DataAttribute* first = element.FindAttribute("FirstMatrix");
    if (first == nullptr)
        return;
    float values[16];
    first->GetMatrix(values);
    Matrix4 matrix;
    std::memcpy(&matrix, values, sizeof(values));
    SetFirstMatrix(matrix);
    TrackBytes tracks[kTrackCount];
    for (std::uint32_t track = 0; track < kTrackCount; ++track)
    {
        DataNode* node = element.FindChild(kTrackElementNames[track]);
        const DataElement* keys = node != nullptr ? node->AsElement() : nullptr;
        if (keys == nullptr)
            continue;
        const DataAttribute* count = keys->FindAttribute("Count");
        // A missing Count reads as 0, which makes BuildKeyBlock drop the track even when data is
        // present.
        tracks[track].count = count != nullptr ? count->GetU32() : 0;
        const auto* data = static_cast<const std::uint8_t*>(keys->GetData());
        if (data != nullptr)
            tracks[track].bytes.assign(data, data + keys->GetDataLength());
    }
    BuildKeyBlock(tracks);
}

// Needs halfFormat_ settled, since the record size decides how the bytes divide. A half-format
// track that claims 5 keys but has 47 bytes holds 47 / 10 = 4 whole records, so it keeps 4 keys
// and takes (4 + 1) * 10 = 50 bytes of the block.
void Interpolator::BuildKeyBlock(const TrackBytes (&tracks)[kTrackCount])
{
    const std::size_t recordSize = GetRecordSize();
    std::size_t blockSize = 0;
    for (std::uint32_t track = 0; track < kTrackCount; ++track)
    {
        // Only whole records that are present count as keys.
        const std::size_t present = tracks[track].bytes.size() / recordSize;
        std::uint32_t count = std::min<std::uint32_t>(tracks[track].count, kMostKeys);
        counts_[track] = static_cast<std::uint32_t>(std::min<std::size_t>(count, present));
        if (counts_[track] != 0)
            blockSize += (std::size_t{counts_[track]} + 1) * recordSize;
    }
    keyBlock_.assign(blockSize, 0);
    firstKeyFrame_ = blockSize != 0 ? kFirstFrameSeed : 0;
    lastKeyFrame_ = 0;
    // A second pass, because GetTrackOffset needs the final counts of the earlier tracks and the
    // block must have its full size.
    for (std::uint32_t index = 0; index < kTrackCount; ++index)
    {
        const auto track = static_cast<Track>(index);
        const std::uint32_t count = counts_[track];
        if (count == 0)
            continue;
        std::uint8_t* records = keyBlock_.data() + GetTrackOffset(track);
        std::memcpy(records, tracks[track].bytes.data(), count * recordSize);
        std::memcpy(records + count * recordSize, records + (count - 1) * recordSize, recordSize);
        // The frame range spans all tracks: rotation keys from 5 to 20 and translation keys from 0
        // to 12 give 0 and 20.
        for (std::uint32_t key = 0; key < count; ++key)
        {
            const std::uint32_t frame = InterpolatorRecordFrame(records + key * recordSize, halfFormat_);
            firstKeyFrame_ = std::min(firstKeyFrame_, frame);
            lastKeyFrame_ = std::max(lastKeyFrame_, frame);
        }
    }
    // Comes last because the arcs are measured between finished records, the copy of the last key
    // included.
    MeasureRotationArcs();
}

void Interpolator::Write(DataNode& parent) const
{
    if (parent.GetFlavour() == DataFlavour::kXml)
        WriteInterpolatorElement<XmlDataElement>(parent, *this);
    else
        WriteInterpolatorElement<BinaryDataElement>(parent, *this);
}

// Scales the columns of the rotation, not its rows, so with row vectors the scale acts after the
// rotation. A rotation row (0, 1, 0) with scale (2, 3, 1) becomes (0, 3, 0), whichever row it is.
Matrix4 ComposeTransformMatrix(const Vector4& scale, const Vector4& rotation, const Vector4& translation)
{
    Matrix4 matrix = RotationMatrixFromQuaternion(rotation);
    for (int row = 0; row < 3; ++row)
    {
        Vector4& r = matrix.rows[row];
        r = {r.x * scale.x, r.y * scale.y, r.z * scale.z, 0.0f};
    }
    matrix.rows[3] = {translation.x, translation.y, translation.z, 1.0f};
    return matrix;
}
