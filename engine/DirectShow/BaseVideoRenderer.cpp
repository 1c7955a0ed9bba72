#include "DirectShow/BaseVideoRenderer.h"

#include "DirectShow/FilterGraph.h"

namespace DirectShow
{
Result BaseVideoRenderer::ReceiveConnection(const MediaType& type)
{
    if (connected_)
        return E_UNEXPECTED;
    if (CheckMediaType(type) != S_OK)
        return E_FAIL;
    const Result result = SetMediaType(&type);
    if (Failed(result))
        return result;
    connected_ = true;
    return S_OK;
}

Result BaseVideoRenderer::Receive(MediaSample& sample)
{
    if (GetGraph() == nullptr)
        return E_UNEXPECTED;
    if (!GetGraph()->GetTimeline().WaitForPosition(sample.GetStart()))
        return E_ABORT;
    // A picture that cannot be shown leaves the previous one; the stream
    // goes on.
    DoRenderSample(&sample);
    lastEnd_ = sample.GetEnd();
    return S_OK;
}

// The last picture is shown for its whole time before the end is reported.
void BaseVideoRenderer::EndOfStream()
{
    if (GetGraph() != nullptr && GetGraph()->GetTimeline().WaitForPosition(lastEnd_))
        GetGraph()->NotifyStreamComplete();
}
} // namespace DirectShow
