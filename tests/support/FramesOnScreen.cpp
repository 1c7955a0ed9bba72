/*
 * Records picture requests through the X RECORD extension and turns their times into pace figures.
 * The control connection creates and ends the recording, while the data connection serves the
 * recorder thread, which sits in XRecordEnableContext until the context is disabled. A recorded
 * request passes from Intercepted to Take, which appends its time under mutex_, so readers can run
 * on another thread meanwhile. PaceOf works on a plain list and needs no server.
 */
#include "FramesOnScreen.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr unsigned char kCorePutImage = 72;

struct ExtensionRequest
{
    const char* extension;
    unsigned short minor;
};

constexpr ExtensionRequest kFrameRequests[] = {
    {"MIT-SHM", 3},
    {"Present", 1},
    {"GLX", 11},
};

XRecordRange* RangeOf(Display* display, const ExtensionRequest& request)
{
    int major = 0;
    int event = 0;
    int error = 0;
    // The server assigns major opcodes at run time, so they are asked for here. An absent
    // extension gives null, and the recording goes on without it.
    if (!XQueryExtension(display, request.extension, &major, &event, &error))
        return nullptr;
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr)
        return nullptr;
    range->ext_requests.ext_major.first = static_cast<unsigned char>(major);
    range->ext_requests.ext_major.last = static_cast<unsigned char>(major);
    range->ext_requests.ext_minor.first = request.minor;
    range->ext_requests.ext_minor.last = request.minor;
    return range;
}
} // namespace

FramesOnScreen::FramesOnScreen(const std::string& displayName)
    : control_(XOpenDisplay(displayName.c_str())), data_(XOpenDisplay(displayName.c_str()))
{
    int major = 0;
    int minor = 0;
    // Both connections meet the extension here, before the recording thread
    // uses one of them.
    if (control_ == nullptr || data_ == nullptr || !XRecordQueryVersion(control_, &major, &minor) ||
        !XRecordQueryVersion(data_, &major, &minor))
        return;
    std::vector<XRecordRange*> ranges;
    if (XRecordRange* core = XRecordAllocRange())
    {
        core->core_requests.first = kCorePutImage;
        core->core_requests.last = kCorePutImage;
        ranges.push_back(core);
    }
    for (const ExtensionRequest& request : kFrameRequests)
    {
        if (XRecordRange* range = RangeOf(control_, request))
            ranges.push_back(range);
    }
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(control_, XRecordFromServerTime, &clients, 1, ranges.data(),
                                    static_cast<int>(ranges.size()));
    for (XRecordRange* range : ranges)
        XFree(range);
    if (context_ == 0)
        return;
    // Requests on two connections have no order between them. The sync makes the server know the
    // context before the other connection enables it.
    XSync(control_, False);
    recorder_ = std::thread([this] {
        // Returns once the recording is disabled on the other connection.
        XRecordEnableContext(data_, context_, &FramesOnScreen::Intercepted, reinterpret_cast<XPointer>(this));
    });
}

FramesOnScreen::~FramesOnScreen()
{
    if (context_ != 0)
    {
        // Ends the recording thread's wait.
        XRecordDisableContext(control_, context_);
        // Pushes the disable request out to the server; left in the buffer, it would let the join
        // below wait forever.
        XSync(control_, False);
        if (recorder_.joinable())
            recorder_.join();
        XRecordFreeContext(control_, context_);
    }
    if (data_ != nullptr)
        XCloseDisplay(data_);
    if (control_ != nullptr)
        XCloseDisplay(control_);
}

void FramesOnScreen::Intercepted(XPointer closure, XRecordInterceptData* data)
{
    // The callback also gets start and end notices, which are no frames but must be freed all the
    // same.
    if (data->category == XRecordFromClient)
        reinterpret_cast<FramesOnScreen*>(closure)->Take(data->server_time);
    XRecordFreeData(data);
}

void FramesOnScreen::Take(std::uint64_t serverTime)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // The server's clock wraps after 2^32 ms.
    const auto raw = static_cast<std::uint32_t>(serverTime);
    // The 32-bit difference carries the clock over its wrap: after 4294967290, a raw 10 is 16 ms
    // later and gives 4294967306. Times must come in order, as a smaller raw value counts as a
    // wrap.
    if (!anyTime_)
        lastTime_ = raw;
    else
        lastTime_ += static_cast<std::uint32_t>(raw - static_cast<std::uint32_t>(lastTime_));
    anyTime_ = true;
    times_.push_back(lastTime_);
}

std::vector<std::uint64_t> FramesOnScreen::Times() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return times_;
}

std::size_t FramesOnScreen::Count() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return times_.size();
}

void FramesOnScreen::Clear()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // lastTime_ stays, so later times continue on the same unwrapped scale.
    times_.clear();
}

FramesOnScreen::Pace FramesOnScreen::PaceOf(const std::vector<std::uint64_t>& times)
{
    Pace pace;
    pace.frames = times.size();
    if (times.size() < 2)
        return pace;
    std::vector<std::uint64_t> gaps;
    for (std::size_t index = 1; index < times.size(); ++index)
    {
        // Unsigned, so the times must not decrease.
        const std::uint64_t gap = times[index] - times[index - 1];
        gaps.push_back(gap);
        if (gap > pace.longestGapMs)
        {
            pace.longestGapMs = gap;
            pace.longestGapAtMs = times[index - 1] - times.front();
        }
    }
    // Times 100, 116, 132, 200 give gaps 16, 16, 68: median 16, longest 68, starting at 32. An
    // even number of gaps takes the upper middle one.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    pace.medianGapMs = gaps[gaps.size() / 2];
    return pace;
}
