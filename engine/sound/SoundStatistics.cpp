/*
 * Turns the figures of one sound thread step into numbered text rows for the overlay, and keeps
 * the window of step durations that such figures can be drawn from. Each row is built in a
 * temporary Line, which gathers text and numbers in a fixed buffer and ends as a row through At.
 * Formatting keeps nothing between calls, so only SoundStepTimes carries state from one step to
 * the next.
 */
#include "sound/SoundStatistics.h"

#include "core/TextPrinter.h"
#include "sound/SAL_SpeakerLayout.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace
{
    constexpr int kDecimals = 3;
    constexpr std::size_t kLineCapacity = 256;
    constexpr std::size_t kMaxLabels = 9;
    constexpr float kMinStart = 10000.0f;
    constexpr float kMaxStart = -10000.0f;

    // Entries of names past count are null, so loops must stop at count.
    struct ChannelLabels
    {
        std::size_t count;
        const char* names[kMaxLabels];
    };

    // The names of the output channels in channel order; none for a layout
    // the overlay does not show levels for.
    ChannelLabels LabelsOf(std::int32_t layout)
    {
        switch (layout)
        {
        case SAL_SPEAKERS_MONO: return {1, {"C"}};
        case SAL_SPEAKERS_STEREO:
        case SAL_SPEAKERS_HEADPHONES: return {2, {"L", "R"}};
        case SAL_SPEAKERS_SURROUND: return {4, {"L", "R", "C", "B"}};
        case SAL_SPEAKERS_4: return {4, {"L", "R", "Lb", "Rb"}};
        case SAL_SPEAKERS_4X1: return {5, {"L", "R", "LFE", "Lb", "Rb"}};
        case SAL_SPEAKERS_5X1: return {6, {"L", "R", "C", "LFE", "Lb", "Rb"}};
        // The question marks still count as labels, so the level rows appear with seven values.
        case SAL_SPEAKERS_6X1: return {7, {"?", "?", "?", "?", "?", "?", "?"}};
        case SAL_SPEAKERS_7X1: return {8, {"FL", "FR", "FC", "LFE", "RL", "RR", "EXL", "EXR"}};
        case SAL_SPEAKERS_8X1: return {9, {"?", "?", "?", "?", "?", "?", "?", "?", "?"}};
        default: return {0, {}};
        }
    }

    // The printer writes into the line's own buffer; a copied printer would still point at the
    // source's buffer, hence no copying. Chained calls on a temporary work because it lives until
    // the full expression ends, after At has built the row.
    class Line
    {
    public:
        Line() : printer_(text_, sizeof text_) {}
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

        Line& Text(const char* text)
        {
            printer_.Append(text);
            return *this;
        }
        Line& Number(float value)
        {
            printer_.AppendFixed(value, kDecimals);
            return *this;
        }
        Line& Count(std::uint32_t value)
        {
            printer_.AppendUnsigned(value);
            return *this;
        }
        SoundStatisticsRow At(std::int32_t row) const { return {row, String(text_)}; }

    private:
        char text_[kLineCapacity];
        TextPrinter printer_;
    };

    // Levels must hold at least labels.count values. Stereo peaks of 0.5 and 0.25 give "VOL MAX:
    // [L:0.500 R:0.250]".
    SoundStatisticsRow LevelRow(std::int32_t row, const char* title, const ChannelLabels& labels, const float* levels)
    {
        Line line;
        line.Text(title).Text(" [");
        for (std::size_t channel = 0; channel < labels.count; ++channel)
        {
            if (channel > 0)
                line.Text(" ");
            line.Text(labels.names[channel]).Text(":").Number(levels[channel]);
        }
        return line.Text("]").At(row);
    }
}

std::vector<SoundStatisticsRow> FormatSoundStatistics(const SoundStatisticsFacts& facts)
{
    std::vector<SoundStatisticsRow> rows;
    rows.push_back(Line().Text("Device : ").Text(facts.deviceName).At(4));
    rows.push_back(Line().Text("Layout : ").Text(SAL_GetSpeakerLayoutName(facts.speakerLayout)).At(5));
    rows.push_back(Line().Text("Sounds : ").Count(facts.soundCount).At(6));
    rows.push_back(Line().Text("Playing: ").Count(facts.playingCount).At(7));
    rows.push_back(Line().Text("MVolume: ").Number(facts.masterVolume).At(8));
    const Vector4& listener = facts.listenerPosition;
    rows.push_back(Line()
                       .Text("LstPos : [")
                       .Number(listener.x)
                       .Text(" ")
                       .Number(listener.y)
                       .Text(" ")
                       .Number(listener.z)
                       .Text("]")
                       .At(9));
    rows.push_back(Line()
                       .Text("StpTime: [")
                       .Number(facts.meanStepMilliseconds)
                       .Text(" | ")
                       .Number(facts.minStepMilliseconds)
                       .Text(" | ")
                       .Number(facts.maxStepMilliseconds)
                       .Text("]")
                       .At(10));
    // The labels follow the layout the device reported with its meter record, not the one the
    // manager holds, so that names and levels match. The meter's channel count only decides
    // whether the rows appear.
    const ChannelLabels labels = LabelsOf(facts.deviceLayout);
    if (facts.meter.channelCount != 0 && labels.count != 0)
    {
        rows.push_back(LevelRow(11, "VOL MAX:", labels, facts.meter.peak));
        rows.push_back(LevelRow(12, "VOL AVG:", labels, facts.meter.rms));
    }
    return rows;
}

void SoundStepTimes::Add(float milliseconds)
{
    // Shifts every entry one place towards the end, dropping the oldest. The ranges overlap, so
    // the copy runs from the back; a forward copy would spread the first value over the whole
    // array.
    std::copy_backward(newestFirst_.begin(), newestFirst_.end() - 1, newestFirst_.end());
    newestFirst_[0] = milliseconds;
}

float SoundStepTimes::GetMean() const
{
    float sum = 0.0f;
    for (float time : newestFirst_)
        sum += time;
    // The divisor stays 128 while the window fills: after 32 steps of 4 ms the mean reads 1 ms.
    return sum / static_cast<float>(kCount);
}

float SoundStepTimes::GetMin() const
{
    // Caps the result at 10000. Until 128 steps were added, the remaining zero entries keep the
    // minimum from rising above 0.
    float least = kMinStart;
    for (float time : newestFirst_)
        least = std::min(least, time);
    return least;
}

float SoundStepTimes::GetMax() const
{
    // Starts far below zero so that the first entry replaces it.
    float most = kMaxStart;
    for (float time : newestFirst_)
        most = std::max(most, time);
    return most;
}
