/*
 * Loads a list of emitters from a data document and plays it through instances that hold the state
 * of each copy. Load builds the list with ReadEmitters, which turns recognised elements into
 * emitters, and the public accessors wait for loading before they touch it. An instance keeps no
 * list of its own: each pass walks the effect's current emitters and looks up its state by emitter
 * address. Update and Draw create a missing state, while the other passes skip an emitter without
 * one. Removing an emitter therefore also has to clear its state from the instances.
 */
#include "particles/EmitterListEffect.h"

#include "particles/SmokeEmitter.h"

#include "core/DataAttribute.h"
#include "core/DataDocument.h"
#include "core/DataElement.h"
#include "core/VectorMath.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"

#include <algorithm>
#include <cstring>

namespace
{
// The element and class names are compared exactly, case included.
constexpr const char* kEmitterElementName = "EMITER";
constexpr const char* kSmokeClassName = "Smoke";

// Null means the class name is absent, empty or not known; ReadEmitters then passes over the
// element. A new emitter class needs its own comparison here.
std::unique_ptr<ListEmitter> MakeListedEmitter(const DataElement& element)
{
    const DataAttribute* className = element.FindAttribute("ClassName");
    if (className == nullptr || className->GetStringValue().IsEmpty())
        return nullptr;
    if (std::strcmp(className->GetStringValue().CStr(), kSmokeClassName) == 0)
        return std::make_unique<SmokeEmitter>(element);
    return nullptr;
}
} // namespace

EmitterListEffect::EmitterListEffect(const char* name) : VisualEffect(name) {}

EmitterListEffect::~EmitterListEffect() = default;

std::vector<std::unique_ptr<ListEmitter>> EmitterListEffect::ReadEmitters(const DataDocument& document)
{
    std::vector<std::unique_ptr<ListEmitter>> emitters;
    const DataNode* header = document.GetFirstChild();
    // The elements are read as children of the header node, which must be the document's first
    // node; otherwise the list comes back empty.
    if (header == nullptr || header->GetType() != DataNodeType::kHeader)
        return emitters;
    for (DataNode* child = header->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (child->GetType() != DataNodeType::kElement || std::strcmp(child->GetName().CStr(), kEmitterElementName) != 0)
            continue;
        // Nulls are dropped here and refused by AddEmitter, so the loops over the list dereference
        // without a check. Indexes count only recognised elements: if the second of three is
        // unknown, the third becomes emitter 1.
        if (std::unique_ptr<ListEmitter> emitter = MakeListedEmitter(*child->AsElement()))
            emitters.push_back(std::move(emitter));
    }
    return emitters;
}

void EmitterListEffect::Load()
{
    if (!GetName().IsEmpty())
    {
        const String path = Path::Normalized(GetName());
        const std::int32_t format = Path::ExtensionEquals(path, String("tml")) ? PT_TML : PT_BML;
        if (const std::unique_ptr<DataDocument> document = LoadDocument(path, format))
            emitters_ = ReadEmitters(*document);
    }
    // Outside both conditions, so that an empty name or an unreadable document also ends the
    // loading the accessors wait for.
    MarkLoaded();
}

// Neither the owner nor the random seed is used. The new instance starts without states; they
// appear as its passes run.
VisualEffectInstance* EmitterListEffect::MakeInstance(SceneObject*, std::int32_t)
{
    return new EmitterListEffectInstance(*this);
}

void EmitterListEffect::ForEachEmitter(void* argument)
{
    WaitLoaded();
    for (const std::unique_ptr<ListEmitter>& emitter : emitters_)
        emitter->Notify(argument);
}

std::int32_t EmitterListEffect::GetEmitterCount()
{
    WaitLoaded();
    return static_cast<std::int32_t>(emitters_.size());
}

ListEmitter* EmitterListEffect::GetEmitter(std::int32_t index)
{
    WaitLoaded();
    // The negative test must come first, because the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= emitters_.size())
        return nullptr;
    return emitters_[static_cast<std::size_t>(index)].get();
}

void EmitterListEffect::AddEmitter(ListEmitter* emitter)
{
    if (emitter == nullptr)
        return;
    // A second unique_ptr to the same emitter would delete it twice, so an emitter already held is
    // not added again.
    const auto listed = std::find_if(emitters_.begin(), emitters_.end(),
                                     [emitter](const std::unique_ptr<ListEmitter>& held) { return held.get() == emitter; });
    if (listed == emitters_.end())
        emitters_.emplace_back(emitter);
}

void EmitterListEffect::RemoveEmitter(ListEmitter* emitter)
{
    const auto listed = std::find_if(emitters_.begin(), emitters_.end(),
                                     [emitter](const std::unique_ptr<ListEmitter>& held) { return held.get() == emitter; });
    if (listed == emitters_.end())
        return;
    // The caller named it, so it takes it back.
    static_cast<void>(listed->release());
    // The entry is already null after the release, so erasing it does not delete the emitter.
    emitters_.erase(listed);
    // States are keyed by address, so one left behind could later be taken for that of a new
    // emitter allocated at the same place. The cast holds because MakeInstance creates no other
    // instance type.
    VisitInstances([emitter](VisualEffectInstance& instance) {
        static_cast<EmitterListEffectInstance&>(instance).DropState(emitter);
    });
}

EmitterListEffectInstance::EmitterListEffectInstance(EmitterListEffect& effect) : VisualEffectInstance(&effect) {}

EmitterListEffectInstance::~EmitterListEffectInstance() = default;

const std::vector<std::unique_ptr<ListEmitter>>& EmitterListEffectInstance::Emitters() const
{
    // The constructor accepts only an EmitterListEffect, which makes the cast valid. GetEmitters
    // does not wait for loading, so the passes simply loop over nothing while the list is empty.
    return static_cast<const EmitterListEffect*>(GetEffect())->GetEmitters();
}

// Uses find rather than the index operator, so that asking for a state never inserts an empty
// entry.
ListEmitterInstance* EmitterListEffectInstance::FindState(const ListEmitter* emitter) const
{
    const auto found = states_.find(emitter);
    return found != states_.end() ? found->second.get() : nullptr;
}

void EmitterListEffectInstance::DropState(const ListEmitter* emitter)
{
    // Deletes the state along with its entry; an emitter that has none here changes nothing.
    states_.erase(emitter);
}

ListEmitterInstance& EmitterListEffectInstance::StateOf(ListEmitter& emitter)
{
    // The index operator inserts a null pointer for a new emitter, which is filled at once. Map
    // entries do not move, so the returned state stays valid while others are added, until
    // DropState or the end of the instance.
    std::unique_ptr<ListEmitterInstance>& state = states_[&emitter];
    if (!state)
        state = emitter.CreateInstance();
    return *state;
}

void EmitterListEffectInstance::Update(const Matrix4& view, const Matrix4& world, float factor, float speed)
{
    for (const std::unique_ptr<ListEmitter>& emitter : Emitters())
        emitter->Update(StateOf(*emitter), view, world, factor, speed);
}

void EmitterListEffectInstance::Draw(const Matrix4& view, const Matrix4& world, float p1, float p2)
{
    // Goes through StateOf like Update, so a model pass that comes before the first update still
    // has a state to work on.
    for (const std::unique_ptr<ListEmitter>& emitter : Emitters())
        emitter->DrawModels(StateOf(*emitter), view, world, p1, p2);
}

void EmitterListEffectInstance::Draw2D(const Matrix4& view, const Matrix4& world, Layer2D* layer, float x, float y,
                                       float scaleX, float scaleY)
{
    for (const std::unique_ptr<ListEmitter>& emitter : Emitters())
        if (ListEmitterInstance* state = FindState(emitter.get()))
            emitter->Draw2D(*state, view, world, layer, x, y, scaleX, scaleY);
}

void EmitterListEffectInstance::DrawLate(const Matrix4& view, const Matrix4& world)
{
    for (const std::unique_ptr<ListEmitter>& emitter : Emitters())
        if (ListEmitterInstance* state = FindState(emitter.get()))
            emitter->Draw(*state, view, world);
}

float EmitterListEffectInstance::Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& world)
{
    // Negative answers count as misses, so -1 survives only if nothing is hit. Answers of 2, -1
    // and 5 give 5.
    float farthest = -1.0f;
    for (const std::unique_ptr<ListEmitter>& emitter : Emitters())
        if (ListEmitterInstance* state = FindState(emitter.get()))
        {
            const float distance = emitter->Intersect(*state, origin, direction, world);
            if (distance >= 0.0f)
                farthest = std::max(farthest, distance);
        }
    return farthest;
}

void EmitterListEffectInstance::GetBounds(const Matrix4& world, Vector4& boxMin, Vector4& boxMax)
{
    bool any = false;
    for (const std::unique_ptr<ListEmitter>& emitter : Emitters())
    {
        ListEmitterInstance* state = FindState(emitter.get());
        if (state == nullptr)
            continue;
        Vector4 low;
        Vector4 high;
        emitter->GetBounds(*state, world, low, high);
        // The first box is copied, not merged, because the caller's boxMin and boxMax may hold
        // anything on entry.
        if (!any)
        {
            boxMin = low;
            boxMax = high;
            any = true;
            continue;
        }
        // Steps from x through four consecutive floats, so w is merged as well.
        for (int i = 0; i < 4; ++i)
        {
            (&boxMin.x)[i] = std::min((&boxMin.x)[i], (&low.x)[i]);
            (&boxMax.x)[i] = std::max((&boxMax.x)[i], (&high.x)[i]);
        }
    }
    if (any)
        return;
    // The emitters receive world and answer for it themselves; this stand-alone box has to be
    // transformed here.
    boxMin = {-1.0f, -1.0f, -1.0f, -1.0f};
    boxMax = {1.0f, 1.0f, 1.0f, 1.0f};
    TransformAabb(world, boxMin, boxMax);
}
