/*
 * Resolves a display id to an adapter and output that exist, falling back step by step to the
 * first of each. The indices follow each fallback, so the id built at the end names what was
 * found.
 */
#include "dal/Device_DX11/DAL_DX11_OutputChoice.h"

#include "dal/DAL_DisplayModes.h"

bool DAL_DX11_ChooseOutput(const dxgi::Factory& factory, std::int64_t displayId, DAL_DX11_OutputChoice& choice)
{
    // Reset first, so a failed call leaves an empty choice.
    choice = DAL_DX11_OutputChoice();
    std::uint32_t adapterIndex = DAL_DisplayAdapter(displayId);
    std::uint32_t outputIndex = DAL_DisplayOutput(displayId);
    std::shared_ptr<dxgi::Adapter> adapter = factory.EnumAdapters1(adapterIndex);
    if (adapter == nullptr)
    {
        // The output index is kept: an id for a missing adapter 3, output 1 tries output 1 of
        // adapter 0 next.
        adapterIndex = 0;
        adapter = factory.EnumAdapters1(adapterIndex);
        if (adapter == nullptr)
            return false;
    }
    std::shared_ptr<dxgi::Output> output = adapter->EnumOutputs(outputIndex);
    if (output == nullptr)
    {
        outputIndex = 0;
        output = adapter->EnumOutputs(outputIndex);
    }
    if (output == nullptr)
    {
        adapterIndex = 0;
        adapter = factory.EnumAdapters1(adapterIndex);
        output = adapter != nullptr ? adapter->EnumOutputs(outputIndex) : nullptr;
        if (output == nullptr)
            return false;
    }
    choice.adapter = std::move(adapter);
    choice.output = std::move(output);
    choice.displayId = DAL_MakeDisplayId(adapterIndex, outputIndex);
    return true;
}
