/*
 * Draws the queued items of an effect's frame bindings with one technique. DrawBindings checks the
 * first-draw budget, sets the frame's parameters and picks one of two paths: DrawPlain issues each
 * selected item by itself, while DrawInstanced draws lone items at once and gathers runs of alike
 * neighbours in instanceList_ for DrawBatches and FlushBatch. Parameters persist between draws, so
 * a DrawState passed down the calls records the lit state and the current binding's shells.
 * Changes to parameters or pass states must come before the pass's Commit, which in turn comes
 * before the geometry's Draw.
 */
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/MaterialBinding.h"
#include "render/MaterialEffect.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
    // The wind an item sways with: its model owner's, else the still default.
    struct MaterialItemWind
    {
        // These initial values are what WindOf returns for an item without an owner, or whose
        // owner reports no wind.
        std::array<float, 4> axis = {0.0f, 1.0f, 0.0f, 0.0f};
        std::array<float, 4> control = {0.01f, 2.0f, 0.0f, 0.0f};

        // Compares the eight floats exactly, so even a tiny difference in wind ends a run.
        bool operator==(const MaterialItemWind&) const = default;
    };

    MaterialItemWind WindOf(const RenderItem& item)
    {
        Vector4 axis;
        Vector4 control;
        if (item.owner == nullptr || !item.owner->GetDrawWind(axis, control))
            return {};
        return {{axis.x, axis.y, axis.z, axis.w}, {control.x, control.y, control.z, control.w}};
    }

    // An item without an owner counts as lit whatever its flags; an owned item is lit only when it
    // carries kDefaultLight.
    bool IsLitItem(const RenderItem& item)
    {
        return item.owner == nullptr || (item.flags & RenderItem::kDefaultLight) != 0;
    }

    // An item of the run walk with its wind, asked of its owner at most once:
    // each item is compared with the one before it and the one after it.
    class RunItem
    {
    public:
        // Keeps only a pointer, so the render item must outlive the walk over its binding's items.
        explicit RunItem(const RenderItem& item) : item_(&item) {}

        const RenderItem& Item() const { return *item_; }

        // Items without an owner both keep the still default.
        bool SwaysLike(RunItem& other)
        {
            // Answers without a lookup. With one owner missing, the still default is compared with
            // the other item's wind, so an owned item whose wind equals the default still matches.
            if (item_->owner == nullptr && other.item_->owner == nullptr)
                return true;
            return Wind() == other.Wind();
        }

    private:
        const MaterialItemWind& Wind()
        {
            if (!windKnown_)
            {
                // Looked up on first need. The result travels with the object when it is copied,
                // so an item compared as the current one is not asked again once it becomes the
                // previous one.
                wind_ = WindOf(*item_);
                windKnown_ = true;
            }
            return wind_;
        }

        const RenderItem* item_;
        MaterialItemWind wind_;
        bool windKnown_ = false;
    };

    // Both items may share one instanced draw.
    bool ContinuesRun(RunItem& previousEntry, RunItem& currentEntry, std::int32_t shellCount)
    {
        const RenderItem& previous = previousEntry.Item();
        const RenderItem& current = currentEntry.Item();
        // The cheap comparisons come first, so an owner is asked for its wind only when they all
        // hold. Testing the previous item's geometry for null is enough, because both pointers
        // were found equal, and that test must precede the read of instancing. A shell count of 2
        // or more refuses every pair, so items of shelled bindings are always drawn singly.
        return (previous.flags & RenderItem::kInstanceEntries) == 0 &&
               (current.flags & RenderItem::kInstanceEntries) == 0 &&
               previous.reflectionSlot == current.reflectionSlot && previous.lightSet == current.lightSet &&
               previous.geometry == current.geometry &&
               (previous.flags & RenderItem::kDefaultLight) == (current.flags & RenderItem::kDefaultLight) &&
               shellCount <= 1 && previousEntry.SwaysLike(currentEntry) && previous.geometry != nullptr &&
               previous.geometry->instancing;
    }

    // Both entries may share one batch.
    bool SharesBatch(const RenderItem& first, const RenderItem& other)
    {
        // Compares lighting through IsLitItem rather than the raw flag, so two items without
        // owners match here even when only one carries kDefaultLight. The caller compares the
        // bindings itself.
        return first.geometry == other.geometry && first.reflectionSlot == other.reflectionSlot &&
               first.lightSet == other.lightSet && IsLitItem(first) == IsLitItem(other);
    }

    bool PassSelected(std::uint32_t passMask, std::uint32_t index)
    {
        // A mask of 5 (binary 101) selects passes 0 and 2. The index test comes before the shift
        // because shifting a 32-bit value by 32 or more is undefined; under a nonzero mask, passes
        // from 32 on are therefore not selected.
        return passMask == 0 || (index < 32 && (passMask & (1u << index)) != 0);
    }

    void SetMaterialVector(EffectParameter* parameter, const std::array<float, 4>& value)
    {
        // An effect may lack the parameter, in which case the value is dropped.
        if (parameter != nullptr)
            parameter->SetVector(value);
    }
} // namespace

// Lives for one DrawBindings call and so spans all its passes, including the batches that follow
// the single draws.
struct MaterialEffect::DrawState
{
    // Tells which values the two light parameters hold now. It starts true because the frame's
    // values have just been set, and SetLit must remain the only writer during the draw, or its
    // early return would skip a needed change.
    bool lit = true;
    std::array<float, 4> litAmbient = {};
    std::array<float, 4> litColour = {};
    // Becomes 2 or more only when the effect has a shellControl parameter; DrawShells relies on
    // this and uses that parameter without a null test.
    std::int32_t shellCount = 0;
    float shellSpacing = 0.0f;
    // Set by DrawSingle and FlushBatch, and handed back as the result of DrawBindings.
    bool drew = false;
};

bool MaterialEffect::IsSelected(const RenderItem& item, const DrawArguments& arguments) const
{
    // The view and required masks each need just one shared bit, not all of them: a required mask
    // of 6 accepts an item carrying only bit 2. A single excluded bit rejects the item, and a view
    // mask of 0 selects nothing.
    return (item.flags & arguments.viewMask) != 0 && (item.flags & arguments.requiredMask) != 0 &&
           (item.flags & arguments.excludedFlags) == 0 && item.layer == arguments.layer;
}

// Stops at the first match, so a full walk happens only when nothing is selected.
bool MaterialEffect::HasSelectedItem(const DrawArguments& arguments) const
{
    for (const RefHolder<MaterialBinding>& binding : frameBindings_)
        for (const RenderItem* item : binding->GetItems())
            if (IsSelected(*item, arguments))
                return true;
    return false;
}

// Returns false when there is no technique or command buffer, when the technique has to wait for
// its turn, or when no item was selected.
bool MaterialEffect::DrawBindings(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& given)
{
    if (given.technique == nullptr || !commands)
        return false;
    // A technique with something to draw waits for a later frame while the
    // frame's first draws are used up; its instanced form draws plain until
    // it has its turn.
    Renderer* renderer = PeekStartedRenderer();
    // Stays null without a started renderer or a selected item, so a technique with nothing to
    // draw takes no share of the budget. A null budget holds nothing back.
    FirstDrawBudget* firstDraws = renderer != nullptr && HasSelectedItem(given) ? &renderer->firstDraws : nullptr;
    if (firstDraws != nullptr && !firstDraws->Admit(*given.technique))
        return false;
    // Works on a copy, so dropping the instanced technique below leaves the caller's arguments as
    // they were. Planar shadows need a matrix for each item, which DrawSingle sets and FlushBatch
    // does not.
    DrawArguments arguments = given;
    if (arguments.planarShadows)
        arguments.instancedTechnique = nullptr;
    // Must come before the light values are read back below, since those become the lit values for
    // the whole call.
    SetFrameParameters(arguments.layer == -1);
    SetLightSet(0);
    DrawState state;
    // The lit values are whatever the frame set; unlit items draw with both
    // at zero.
    if (engine_.lightAmbient != nullptr)
        engine_.lightAmbient->GetFloat4(state.litAmbient.data());
    if (engine_.lightColour != nullptr)
        engine_.lightColour->GetFloat4(state.litColour.data());
    // The instanced technique is put to the budget only after the other conditions hold, so an
    // effect without an instance buffer does not ask for it.
    if (arguments.instancedTechnique != nullptr && HasInstanceBuffer() &&
        (firstDraws == nullptr || firstDraws->Admit(*arguments.instancedTechnique)))
        return DrawInstanced(commands, arguments, state);
    return DrawPlain(commands, arguments, state);
}

// Run once per binding and pass, before the binding's first selected item. It resets the shell
// values first, so nothing carries over from the previous binding.
void MaterialEffect::StartBinding(MaterialBinding& binding, const DrawArguments& arguments, DrawState& state)
{
    BindSlots(binding, arguments.passTextures);
    state.shellCount = 0;
    state.shellSpacing = 0.0f;
    if (engine_.shellControl == nullptr)
        return;
    // The smaller count wins: a description asking for 20 shells under the default limit of 1
    // gives 1, which draws as an ordinary item.
    const std::int32_t shells = std::min(binding.GetDesc().GetShellCount(), arguments.maxShells);
    if (shells < 2)
    {
        // Clears shell values that an earlier binding may have left in the parameter; shellCount
        // stays 0, so DrawShells issues one plain draw.
        engine_.shellControl->SetFloat4(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    state.shellCount = shells;
    state.shellSpacing = binding.GetDesc().GetShellDistance();
}

void MaterialEffect::SetLit(bool lit, DrawState& state)
{
    // Neighbouring items with the same lighting cost no parameter writes.
    if (lit == state.lit)
        return;
    state.lit = lit;
    SetMaterialVector(engine_.lightAmbient, lit ? state.litAmbient : std::array<float, 4>{});
    SetMaterialVector(engine_.lightColour, lit ? state.litColour : std::array<float, 4>{});
}

// Chosen by item rather than by binding, so it runs after BindSlots for every single draw and
// every batch. Without a started renderer the slots keep what they hold.
void MaterialEffect::SetReflectionSlots(std::int32_t planeIndex)
{
    if (!hasReflectionSlots_)
        return;
    const Renderer* renderer = PeekStartedRenderer();
    if (renderer == nullptr)
        return;
    RefHolder<DAL_Texture> texture;
    renderer->GetReflectionTexture(texture, planeIndex);
    Matrix4 fixup;
    renderer->GetReflectionMatrix(fixup, planeIndex);
    if (engine_.reflectionFixup != nullptr)
        engine_.reflectionFixup->SetMatrix(&fixup.rows[0].x);
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (slotRequest_[slot] != kSlotReflection || slotTexture_[slot] == nullptr)
            continue;
        slotTexture_[slot]->SetTexture(texture);
        if (slotInfo_[slot] == nullptr)
            continue;
        // Stays all zero when there is no texture or it is not two-dimensional; the kind test also
        // guards the cast below. A 512 by 256 texture with 10 mips gives 512, 256, 1, 10.
        std::array<float, 4> info = {};
        if (texture && texture->GetKind() == DAL_KIND_TEXTURE2D)
            info = {static_cast<float>(texture->GetWidth()),
                    static_cast<float>(static_cast<const DAL_Texture2D&>(*texture).GetHeight()), 1.0f,
                    static_cast<float>(static_cast<std::uint32_t>(texture->GetMipCount()))};
        slotInfo_[slot]->SetVector(info);
    }
}

// Reuses the cascade parameters to carry planar shadow data. Without a sky or a camera it returns
// early and writes none of them.
void MaterialEffect::SetPlanarShadowParameters(const RenderItem& item)
{
    const Renderer* renderer = PeekStartedRenderer();
    const Sky* sky = renderer != nullptr ? renderer->GetSky() : nullptr;
    if (sky == nullptr || renderer->camera == nullptr)
        return;
    const SkyParameters& parameters = sky->GetParameters();
    if (engine_.cascadeTotalMatrix != nullptr)
    {
        const Matrix4 flattened =
            MultiplyMatrices(item.GetPlanarShadowMatrix(*sky, renderer->lightSets), renderer->camera->viewProjectionMatrix);
        engine_.cascadeTotalMatrix->SetMatrix(&flattened.rows[0].x);
    }
    SetMaterialVector(engine_.cascadeShadowParams, {0.0f, 0.0f, 0.0f, parameters.planarShadowStrength});
    if (engine_.cascadeProjectionMatrix != nullptr)
    {
        const float inverse = 1.0f / parameters.planarShadowValue2;
        // Not a projection: row 0 carries the item's shadow plane, row 1 the inverse four times,
        // and the other rows are zero. A planarShadowValue2 of 4 fills row 1 with 0.25.
        const Matrix4 plane = {{item.GetShadowPlane(), {inverse, inverse, inverse, inverse}, {}, {}}};
        engine_.cascadeProjectionMatrix->SetMatrix(&plane.rows[0].x);
    }
}

// Expects StartBinding to have run for this binding in this pass, because the slots and the shell
// values in state come from there. It sets only what varies from item to item.
void MaterialEffect::DrawSingle(const RefHolder<DAL_Commandbuffer>& commands, EffectPass& pass,
                                MaterialBinding& binding, const RenderItem& item, const DrawArguments& arguments,
                                DrawState& state, bool instancedPath)
{
    SetReflectionSlots(item.reflectionSlot);
    // A model object's own tweak values stand in for the binding's.
    const std::vector<MaterialTweakOverride>* ownValues =
        (item.flags & RenderItem::kInstanceEntries) != 0 && item.owner != nullptr ? item.owner->GetDrawTweakValues()
                                                                                  : nullptr;
    const bool overridden = ownValues != nullptr;
    if (overridden)
        binding.ApplyTweaksWithOverrides(*ownValues, item.partId);
    SetLit(IsLitItem(item), state);
    if (instancedPath || (item.owner != nullptr && engine_.windMotionMatrix != nullptr))
    {
        const MaterialItemWind wind = WindOf(item);
        SetMaterialVector(engine_.windMotionAxis, wind.axis);
        SetMaterialVector(engine_.windMotionControl, wind.control);
    }
    if (engine_.worldMatrix != nullptr)
        engine_.worldMatrix->SetMatrix(&item.world.rows[0].x);
    if (engine_.skinningData != nullptr)
        engine_.skinningData->SetTexture(RefHolder<DAL_Texture>(item.bonePalette));
    SetLightSet(item.lightSet);
    if (arguments.planarShadows)
        SetPlanarShadowParameters(item);
    const std::uint32_t deviceType = DAL_Device::GetDeviceType();
    // One draw cannot give the first shell a depth state of its own.
    const bool inOneDraw = instancedPath ? shellsInOneDraw_ : deviceType != 2 && deviceType != 4 && !firstShellSolid_;
    DrawShells(commands, pass, item, state, inOneDraw);
    state.drew = true;
    // Puts the binding's own values back, since its later items do not run StartBinding again and
    // would otherwise inherit the overrides.
    if (overridden)
        BindSlots(binding, arguments.passTextures);
}

// Has three ways to draw: one plain draw below 2 shells, one instanced draw with an instance per
// shell, or one draw per shell. The control vector holds shell index, offset, spacing and shell
// count.
void MaterialEffect::DrawShells(const RefHolder<DAL_Commandbuffer>& commands, EffectPass& pass, const RenderItem& item,
                                const DrawState& state, bool inOneDraw)
{
    const std::int32_t shells = state.shellCount;
    if (item.geometry == nullptr)
        return;
    if (shells < 2)
    {
        pass.Commit();
        item.geometry->Draw(*commands, 1);
        return;
    }
    if (item.geometry->instancing && inOneDraw)
    {
        // One set of values serves all the shells here, so index and offset stay 0 and the spacing
        // and count describe the stack.
        engine_.shellControl->SetFloat4(0.0f, 0.0f, state.shellSpacing, static_cast<float>(shells));
        pass.Commit();
        item.geometry->Draw(*commands, static_cast<std::uint32_t>(shells));
        return;
    }
    // Taken before the loop replaces the depth state. The stencil reference is passed along with
    // each replacement so that it stays the same.
    const RefHolder<DAL_DepthStencilState> ownState = pass.GetDepthStencilState();
    const std::uint8_t stencilReference = pass.GetStencilReference();
    float offset = 0.0f;
    for (std::int32_t shell = 0; shell < shells; ++shell)
    {
        // With 3 shells spaced 0.5 apart, the offsets are 0, 0.5 and 1, drawn from the innermost
        // offset outwards.
        engine_.shellControl->SetFloat4(static_cast<float>(shell), offset, state.shellSpacing,
                                        static_cast<float>(shells));
        if (firstShellSolid_)
            pass.SetDepthStencilState(shell == 0 ? firstShellDepthState_ : otherShellsDepthState_, stencilReference);
        pass.Commit();
        item.geometry->Draw(*commands, 1);
        offset += state.shellSpacing;
    }
    // Later draws of the pass write depth again as its file says.
    if (firstShellSolid_)
        pass.SetDepthStencilState(ownState, stencilReference);
}

// Walks pass, then binding, then item, so each pass is begun and ended once. The technique is not
// null here, as DrawBindings has already refused that case.
bool MaterialEffect::DrawPlain(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments,
                               DrawState& state)
{
    EffectTechnique& technique = *arguments.technique;
    for (std::uint32_t index = 0; index < technique.GetPassCount(); ++index)
    {
        if (!PassSelected(arguments.passMask, index))
            continue;
        EffectPass& pass = *technique.GetPass(index);
        pass.Begin(commands, arguments.mirrored);
        for (const RefHolder<MaterialBinding>& binding : frameBindings_)
        {
            bool started = false;
            for (const RenderItem* item : binding->GetItems())
            {
                if (!IsSelected(*item, arguments))
                    continue;
                // Delayed until an item is selected, so bindings with nothing to draw in this pass
                // cost no slot binding.
                if (!started)
                    StartBinding(*binding, arguments, state);
                started = true;
                DrawSingle(commands, pass, *binding, *item, arguments, state, false);
            }
        }
        pass.End();
    }
    return state.drew;
}

// Single draws of all passes come first, under the plain technique; the batches follow under the
// instanced one. Drawing order therefore differs from queue order.
bool MaterialEffect::DrawInstanced(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments,
                                   DrawState& state)
{
    instanceList_.clear();
    EffectTechnique& technique = *arguments.technique;
    // The list is filled during the first selected pass only. Later passes find the same runs
    // again but draw just the lone items, because DrawBatches goes through the passes itself;
    // refilling would draw each batched item repeatedly.
    bool firstSelectedPass = true;
    for (std::uint32_t index = 0; index < technique.GetPassCount(); ++index)
    {
        if (!PassSelected(arguments.passMask, index))
            continue;
        EffectPass& pass = *technique.GetPass(index);
        pass.Begin(commands, arguments.mirrored);
        for (const RefHolder<MaterialBinding>& binding : frameBindings_)
        {
            std::optional<RunItem> previous;
            std::int32_t run = 0;
            // The previous item ends its run: alone it draws now, else it
            // joins the batches.
            const auto endRun = [&] {
                // For three alike items followed by a different one, the walk lists the first two
                // as their successors arrive, endRun lists the third, and the last item ends as a
                // run of 1 and is drawn singly.
                if (run == 1)
                    DrawSingle(commands, pass, *binding, previous->Item(), arguments, state, true);
                else if (firstSelectedPass)
                    instanceList_.push_back({binding.Get(), &previous->Item()});
            };
            for (const RenderItem* item : binding->GetItems())
            {
                if (!IsSelected(*item, arguments))
                    continue;
                RunItem current(*item);
                if (!previous)
                {
                    // Has to precede the first ContinuesRun of the binding, which reads the shell
                    // count set here.
                    StartBinding(*binding, arguments, state);
                    previous = current;
                    run = 1;
                    continue;
                }
                if (ContinuesRun(*previous, current, state.shellCount))
                {
                    // Stores the address of the render item itself, not of the RunItem, so the
                    // entry stays valid when previous is overwritten.
                    if (firstSelectedPass)
                        instanceList_.push_back({binding.Get(), &previous->Item()});
                    ++run;
                }
                else
                {
                    endRun();
                    run = 1;
                }
                previous = current;
            }
            if (previous)
                endRun();
        }
        pass.End();
        firstSelectedPass = false;
    }
    if (!instanceList_.empty())
        DrawBatches(commands, arguments, state);
    instanceList_.clear();
    return state.drew;
}

bool MaterialEffect::DrawBatches(const RefHolder<DAL_Commandbuffer>& commands, const DrawArguments& arguments,
                                 DrawState& state)
{
    const Matrix4 identity = IdentityMatrix();
    EffectTechnique& technique = *arguments.technique;
    // Counts the passes of the plain technique, so the pass mask means the same on both paths. The
    // instanced technique may have fewer passes, hence the null test.
    for (std::uint32_t index = 0; index < technique.GetPassCount(); ++index)
    {
        if (!PassSelected(arguments.passMask, index))
            continue;
        EffectPass* pass = arguments.instancedTechnique->GetPass(index);
        if (pass == nullptr)
            continue;
        pass->Begin(commands, arguments.mirrored);
        // Listed items have fewer than 2 shells, so one setting holds for the whole pass and
        // replaces what a shelled single draw may have left.
        if (engine_.shellControl != nullptr)
            engine_.shellControl->SetFloat4(0.0f, 0.0f, 0.0f, 1.0f);
        // The placement of each entry comes from the matrix array, so the world matrix left by the
        // last single draw must not remain.
        if (engine_.worldMatrix != nullptr)
            engine_.worldMatrix->SetMatrix(&identity.rows[0].x);
        std::size_t first = 0;
        while (first < instanceList_.size())
        {
            const InstanceEntry& head = instanceList_[first];
            std::size_t count = 1;
            // Grows the batch while neighbours match its head, up to kInstanceBatch: 40 matching
            // entries become batches of 16, 16 and 8. Count starts at 1, so the loop always
            // advances.
            while (first + count < instanceList_.size() && count < kInstanceBatch &&
                   instanceList_[first + count].binding == head.binding &&
                   SharesBatch(*head.item, *instanceList_[first + count].item))
                ++count;
            FlushBatch(commands, *pass, arguments, state, first, count);
            first += count;
        }
        pass->End();
    }
    return state.drew;
}

// Takes all shared state from the batch's first entry and only the world matrix from each one. The
// count must lie between 1 and kInstanceBatch.
void MaterialEffect::FlushBatch(const RefHolder<DAL_Commandbuffer>& commands, EffectPass& pass,
                                const DrawArguments& arguments, DrawState& state, std::size_t first, std::size_t count)
{
    const InstanceEntry& head = instanceList_[first];
    // Packs 16 floats per entry from the start of the buffer, so entry 2 begins at float 32 and a
    // full batch fills 256. Each flush overwrites the previous batch's matrices.
    for (std::size_t entry = 0; entry < count; ++entry)
        std::memcpy(&instanceMatrices_[entry * 16], &instanceList_[first + entry].item->world.rows[0].x,
                    sizeof(Matrix4));
    BindSlots(*head.binding, arguments.passTextures);
    SetLightSet(head.item->lightSet);
    SetReflectionSlots(head.item->reflectionSlot);
    SetLit(IsLitItem(*head.item), state);
    // Every entry of a batch sways alike: the run test compared their wind.
    const MaterialItemWind wind = WindOf(*head.item);
    SetMaterialVector(engine_.windMotionAxis, wind.axis);
    SetMaterialVector(engine_.windMotionControl, wind.control);
    // Removes the bone palette that an earlier single draw may have left bound.
    if (engine_.skinningData != nullptr)
        engine_.skinningData->SetTexture(RefHolder<DAL_Texture>());
    if (engine_.worldMatrixInstanced != nullptr)
        engine_.worldMatrixInstanced->SetMatrixArray(instanceMatrices_.data(), static_cast<std::uint32_t>(count));
    pass.Commit();
    if (head.item->geometry != nullptr)
        head.item->geometry->Draw(*commands, static_cast<std::uint32_t>(count));
    state.drew = true;
}
