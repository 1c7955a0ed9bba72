/*
 * Keeps a loadable effect together with the list of its live instances, and forwards per-instance
 * calls to them. CreateInstance waits for the load, then builds and lists an instance; the list is
 * touched under the manager's lock. Each instance holds two references to its effect and gives
 * them back in its destructor, after leaving the list. When the last reference goes, Release
 * detaches the effect, which waits for the loader and deletes the instances still listed, and then
 * deletes it.
 */
#include "scene/VisualEffect.h"

#include "core/CriticalSection.h"
#include "core/HashId.h"
#include "core/VectorMath.h"
#include "scene/VisualEffectManager.h"

#include <algorithm>

namespace
{
    // The manager's lock when there is a manager; effects that outlive it
    // are no longer shared with anyone.
    class VisualEffectListGuard
    {
    public:
        VisualEffectListGuard() : manager_(ExistingVisualEffectManager())
        {
            if (manager_ != nullptr)
                manager_->GetLock().Enter();
        }
        ~VisualEffectListGuard()
        {
            if (manager_ != nullptr)
                manager_->GetLock().Leave();
        }
        VisualEffectListGuard(const VisualEffectListGuard&) = delete;
        VisualEffectListGuard& operator=(const VisualEffectListGuard&) = delete;

    private:
        // Looked up once, so that Leave goes to the same manager whose lock was entered.
        VisualEffectManager* manager_;
    };
}

VisualEffect::VisualEffect(const char* name)
{
    if (name != nullptr && name[0] != '\0')
    {
        name_ = String(name);
        nameHash_ = HashIdPath(name);
    }
}

VisualEffect::~VisualEffect() = default;

// Returns the references left. After 0 the caller must treat the effect as gone.
std::int32_t VisualEffect::Release()
{
    VisualEffectManager* manager = ExistingVisualEffectManager();
    const std::int32_t left = manager != nullptr ? manager->ReleaseReference(this) : DecrementRef();
    if (left != 0)
        return left;
    // The instances deleted while detaching drop their references again.
    if (!detached_)
    {
        Detach();
        delete this;
    }
    return 0;
}

void VisualEffect::Detach()
{
    if (detached_)
        return;
    // Set before any instance is deleted: their releases can reach 0 again, and this flag keeps
    // Release from detaching twice or deleting the effect in the middle of the loop below.
    detached_ = true;
    if (!IsLoaded())
        RaisePriority();
    // The loader must be done with the effect before it goes.
    WaitUntilDone();
    if (VisualEffectManager* manager = ExistingVisualEffectManager())
        manager->RemoveEffect(this);
    // Takes one instance per pass and deletes it outside the guard. Its destructor erases it from
    // the list through RemoveInstance, so the list is read afresh each time and the loop ends when
    // it is empty.
    for (;;)
    {
        VisualEffectInstance* instance = nullptr;
        {
            const VisualEffectListGuard guard;
            if (instances_.empty())
                break;
            instance = instances_.front();
        }
        // The two references the instance drops as it goes.
        AddRef();
        // Coming from Release the count is 0; the pair makes it 2, and the destructor brings it
        // back through 1 to 0.
        AddRef();
        delete instance;
    }
}

void VisualEffect::WaitLoaded()
{
    if (IsLoaded())
        return;
    RaisePriority();
    WaitUntilDone();
}

void VisualEffect::Execute(std::uint32_t)
{
    if (!IsLoaded())
        Load();
}

VisualEffectInstance* VisualEffect::CreateInstance(SceneObject* owner, std::int32_t randomSeed)
{
    WaitLoaded();
    VisualEffectInstance* instance = MakeInstance(owner, randomSeed);
    // Listed only once fully built, so VisitInstances never meets a half-constructed instance. A
    // null from MakeInstance is passed on to the caller unlisted.
    if (instance != nullptr)
        AddInstance(instance);
    return instance;
}

std::int32_t VisualEffect::NextRandomSeed()
{
    // Consecutive objects get seeds far apart.
    constexpr std::uint32_t kSeedSpacing = 0x9E3779B9u;
    // Relaxed order is enough, since only the uniqueness of the number matters and no other data
    // is published with it.
    const std::uint32_t ordinal = seedsGiven_.fetch_add(1, std::memory_order_relaxed);
    const auto name = static_cast<std::uint32_t>(nameHash_ ^ (nameHash_ >> 32));
    // The sum wraps at 32 bits. With a folded name hash of 0x10 the first three seeds are 0x10,
    // 0x9E3779C9 and 0x3C6EF382; the spacing is odd, so no seed repeats before the counter itself
    // wraps.
    return static_cast<std::int32_t>(name + ordinal * kSeedSpacing);
}

void VisualEffect::AddInstance(VisualEffectInstance* instance)
{
    const VisualEffectListGuard guard;
    instances_.push_back(instance);
}

void VisualEffect::VisitInstances(const std::function<void(VisualEffectInstance&)>& visit)
{
    // Held during every visit, so visit must not create or delete instances of this effect: that
    // would change the list being walked.
    const VisualEffectListGuard guard;
    for (VisualEffectInstance* instance : instances_)
        visit(*instance);
}

void VisualEffect::RemoveInstance(VisualEffectInstance* instance)
{
    const VisualEffectListGuard guard;
    const auto found = std::find(instances_.begin(), instances_.end(), instance);
    // The destructor calls this for every instance, including one that was never listed, so a miss
    // is not an error.
    if (found != instances_.end())
        instances_.erase(found);
}

void VisualEffect::GetBounds(VisualEffectInstance* instance, const Matrix4& world, Vector4& boxMin, Vector4& boxMax)
{
    if (instance != nullptr)
    {
        instance->GetBounds(world, boxMin, boxMax);
        return;
    }
    // Without an instance the answer is a default cube around the local origin, which
    // TransformAabb then takes through world in place.
    boxMin = {-kDefaultHalfExtent, -kDefaultHalfExtent, -kDefaultHalfExtent, 1.0f};
    boxMax = {kDefaultHalfExtent, kDefaultHalfExtent, kDefaultHalfExtent, 1.0f};
    TransformAabb(world, boxMin, boxMax);
}

void VisualEffect::Update(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world, float p1,
                          float p2)
{
    // Here and in the forwarding calls below a null instance is ignored, so callers may pass on
    // what CreateInstance returned unchecked.
    if (instance != nullptr)
        instance->Update(view, world, p1, p2);
}

void VisualEffect::Draw(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world, float p1, float p2)
{
    if (instance != nullptr)
        instance->Draw(view, world, p1, p2);
}

void VisualEffect::Draw2D(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world, Layer2D* layer,
                          float x, float y, float scaleX, float scaleY)
{
    if (instance != nullptr)
        instance->Draw2D(view, world, layer, x, y, scaleX, scaleY);
}

void VisualEffect::DrawLate(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world)
{
    if (instance != nullptr)
        instance->DrawLate(view, world);
}

float VisualEffect::Intersect(VisualEffectInstance*, const Matrix4&, const Vector4&, const Vector4&)
{
    return -1.0f;
}

void VisualEffect::Restart(VisualEffectInstance* instance, std::int32_t frame)
{
    if (instance != nullptr)
        instance->Restart(frame);
}

void VisualEffect::Stop(VisualEffectInstance* instance)
{
    if (instance != nullptr)
        instance->Stop();
}

void VisualEffect::Pause(VisualEffectInstance* instance)
{
    if (instance != nullptr)
        instance->Pause();
}

void VisualEffect::Play(VisualEffectInstance* instance)
{
    if (instance != nullptr)
        instance->Play();
}

void VisualEffect::StopEmitting(VisualEffectInstance* instance)
{
    if (instance != nullptr)
        instance->StopEmitting();
}

void VisualEffect::StartEmitting(VisualEffectInstance* instance, bool flag)
{
    if (instance != nullptr)
        instance->StartEmitting(flag);
}

void VisualEffect::SetScale(VisualEffectInstance* instance, float scaleA, float scaleB, bool rescale)
{
    if (instance != nullptr)
        instance->SetScale(scaleA, scaleB, rescale);
}

bool VisualEffect::IsFinished(VisualEffectInstance* instance)
{
    // Null counts as not finished, so waiting for this to turn true would never end without an
    // instance.
    return instance != nullptr && instance->IsFinished();
}

void VisualEffect::SetLooping(VisualEffectInstance* instance, bool flag)
{
    if (instance != nullptr)
        instance->SetLooping(flag);
}

// The effect must not be null. The constructor does not list the instance; CreateInstance does
// that afterwards.
VisualEffectInstance::VisualEffectInstance(VisualEffect* effect)
{
    effect_.Assign(effect);
    // The second reference of the pair every instance holds.
    effect->AddRef();
}

VisualEffectInstance::~VisualEffectInstance()
{
    // The order matters: the instance leaves the list while its references still keep the effect
    // alive, and the holder lets go last because that release may delete the effect.
    VisualEffect* effect = effect_.Get();
    effect->RemoveInstance(this);
    effect->Release();
    effect_.Release();
}
