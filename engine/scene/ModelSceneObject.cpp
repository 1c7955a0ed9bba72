/*
 * Places, culls, draws and ray-tests an object that shows a shared model, and gathers the light
 * that falls on it. Nearly everything waits for the ready flag, after which GetSkeleton builds the
 * skeleton on first need. UpdateTransform stores the world matrix that Render, Intersect and
 * CollectLights then read, so it has to run before them. Drawing and ray tests both bind the
 * shared parts to this object's skeleton and bone table just before using them.
 */
#include "scene/ModelSceneObject.h"

#include "core/HashId.h"
#include "core/VectorMath.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/Light.h"
#include "scene/ModelManager.h"
#include "scene/SceneRegistry.h"
#include "vfs/Path.h"

#include <cctype>

ModelSceneObject::ModelSceneObject(const char* name, bool asynchronous, bool meshOption)
    : resource(GetModelManager()->GetModel(name, asynchronous, meshOption))
{
    if (!asynchronous && resource)
        resource->WaitLoaded();
}

ModelSceneObject::ModelSceneObject() : resource(GetModelManager()->CreateDynamicModel())
{
}

ModelSceneObject::~ModelSceneObject() = default;

std::int32_t ModelSceneObject::FinishUpdate()
{
    ResolveAttachment();
    return CallUpdateCallback();
}

SkeletonInstance* ModelSceneObject::GetSkeleton() const
{
    if (skeleton_ == nullptr && IsReady())
    {
        Animation* animation = GetSkeletonAnimation();
        // The animation is tested again although the object is ready; while it is still loading
        // the answer is null and a later call tries again.
        if (animation == nullptr || !animation->IsLoaded())
            return nullptr;
        skeleton_ = animation->CreateSkeletonInstance();
        // The hook runs after the skeleton is stored, so a lookup made inside it finds this
        // skeleton instead of building another.
        OnSkeletonBuilt();
    }
    return skeleton_.get();
}

const SkeletonBone* ModelSceneObject::GetSkeletonBone(std::int32_t index) const
{
    const SkeletonInstance* skeleton = GetSkeleton();
    return skeleton != nullptr ? skeleton->GetBone(index) : nullptr;
}

Matrix4& ModelSceneObject::ComputeWorldMatrix(Matrix4& out, std::int32_t boneIndex)
{
    Matrix4 frame;
    ComputeFrameMatrix(frame);
    const SkeletonBone* bone = GetSkeletonBone(boneIndex);
    // Matrices apply from left to right: the bone's model-space matrix first, then the frame. The
    // frame is computed afresh and worldMatrix is left untouched. Without such a bone the frame
    // alone is the answer.
    out = bone != nullptr ? MultiplyMatrices(bone->GetWorld(), frame) : frame;
    return out;
}

std::int32_t ModelSceneObject::UpdateTransform()
{
    if (!IsReady())
        return 0;
    ComputeFrameMatrix(worldMatrix);
    // The own bone is moved onto the parent's point.
    if (GetParent() != nullptr)
    {
        if (const SkeletonBone* bone = GetSkeletonBone(ownBone))
        {
            // The inverse of the bone's matrix goes in front of the frame, so the bone itself
            // lands on the frame's origin. With an unrotated bone at (0, 2, 0), the model shifts
            // by (0, -2, 0) before the frame applies.
            Matrix4 inverse;
            Vector4 determinant;
            MatrixInverse(inverse, determinant, bone->GetWorld());
            // A zero determinant means the bone's matrix has no inverse; the object then keeps the
            // plain frame.
            if (determinant.x != 0.0f)
                worldMatrix = MultiplyMatrices(inverse, worldMatrix);
        }
    }
    return CallTransformCallback();
}

std::int32_t ModelSceneObject::Render()
{
    Renderer* renderer = PeekRenderer();
    // Each early return answers 0 and skips the render callback as well.
    if (!resource || !IsReady() || HasPendingAncestor() || renderer == nullptr)
        return 0;
    if ((flags & kFlagNeverCulled) == 0 &&
        !renderer->IsBoxVisible(resource->GetBoundsMin(), resource->GetBoundsMax(), worldMatrix,
                                (flags & kShadowCasterFlags) != 0, (flags & kFlagGatherLights) != 0))
        return 0;
    const std::int32_t requested =
        resource->HasCoarseLevels() ? renderer->SelectLod(lodCentre, worldMatrix, lodScale) : 0;
    // This comes before DrawFor because the first call may add tweak values, and the draw flags
    // depend on whether there are any.
    UpdateAnimatedTweakables();
    resource->PrepareInstance(GetSkeleton(), boneTable);
    resource->DrawFor(*this, requested, lightMask);
    return CallRenderCallback();
}

std::int32_t ModelSceneObject::FindBoneByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const
{
    // The halves 0x01234567 (high) and 0x89ABCDEF (low) join to 0x0123456789ABCDEF. The cast comes
    // before the shift, since shifting a 32-bit value by 32 is undefined.
    const std::uint64_t nameId = (static_cast<std::uint64_t>(hashHigh) << 32) | hashLow;
    return AskSkeleton([nameId](const SkeletonInstance& skeleton) { return skeleton.FindBoneIndexById(nameId); });
}

std::int32_t ModelSceneObject::FindBone(const String& name) const
{
    const std::uint64_t key = HashIdString(name.CStr());
    return FindBoneByHash(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32));
}

bool ModelSceneObject::IsBoneValid(std::int32_t index) const
{
    return GetSkeletonBone(index) != nullptr;
}

Matrix4& ModelSceneObject::GetBoneWorldMatrix(Matrix4& out, std::int32_t index)
{
    Matrix4 bone;
    // Without such a bone GetBoneMatrix gives the identity, so the result is worldMatrix itself.
    out = MultiplyMatrices(GetBoneMatrix(bone, index), worldMatrix);
    return out;
}

Matrix4& ModelSceneObject::GetBoneMatrix(Matrix4& out, std::int32_t index)
{
    const SkeletonBone* bone = GetSkeletonBone(index);
    out = bone != nullptr ? bone->GetWorld() : IdentityMatrix();
    return out;
}

void ModelSceneObject::DrawBones(DebugDraw& drawer, const std::vector<std::uint64_t>& highlightIds,
                                 const std::vector<std::uint64_t>& skipIds)
{
    const SceneLockGuard guard;
    // The chain is updated before the skeleton is fetched, so that worldMatrix and the pose are
    // current when drawn.
    UpdateChain();
    if (const SkeletonInstance* skeleton = GetSkeleton())
        skeleton->DebugDraw(drawer, worldMatrix, highlightIds, skipIds);
}

float ModelSceneObject::Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst)
{
    // Rays may come from any thread; the parts they test are shared with
    // every object of the model, which the frame draws under this lock.
    const SceneLockGuard guard;
    // Readiness is tested before the update, so updateFirst does not make an object that was not
    // ready answer a hit in this call.
    if (!resource || !IsReady())
        return -1.0f;
    if (updateFirst)
        UpdateChain();
    // The parts may still be bound to the skeleton of another object of this model.
    resource->PrepareInstance(GetSkeleton(), boneTable);
    return resource->Intersect(origin, direction, worldMatrix);
}

void ModelSceneObject::CollectLights(const std::vector<RenderLight*>& lights)
{
    if (!resource || !IsReady() || HasPendingAncestor())
        return;
    Vector4 gathered = {};
    if (!lights.empty())
    {
        Vector4 worldMin = resource->GetBoundsMin();
        Vector4 worldMax = resource->GetBoundsMax();
        TransformAabb(worldMatrix, worldMin, worldMax);
        const Vector4 centre = Vector4Scaled(Vector4Sum(worldMin, worldMax), 0.5f);
        for (const RenderLight* light : lights)
        {
            if ((light->GetLightMask() & lightMask) == 0)
                continue;
            // A negative rank means the light does not reach the box. Otherwise the unit vector
            // from the light to the box's centre is added with weight 1 - rank, so a rank of 0.25
            // counts 0.75.
            const float rank = light->TestBounds(worldMin, worldMax);
            if (rank >= 0.0f)
                gathered = Vector4Sum(
                    gathered, Vector4Scaled(Normalize3(Vector4Difference(centre, light->GetPosition())), 1.0f - rank));
        }
    }
    const Renderer* renderer = PeekRenderer();
    if (const Sky* sky = renderer != nullptr ? renderer->GetSky() : nullptr)
    {
        const SkyParameters& parameters = sky->GetParameters();
        const bool background = renderLayer == kBackgroundLayer;
        const Vector4& colour = background ? parameters.skySunColor : parameters.sunColor;
        const Vector4& direction = background ? parameters.skySunDirection : parameters.sunDirection;
        // The weights add up to 1, so white (1, 1, 1) has luminance 1 and adds the sun's direction
        // at full length. A nearly black sun adds nothing.
        const float luminance = 0.2125f * colour.x + 0.7154f * colour.y + 0.0721f * colour.z;
        if (luminance > 0.0001f)
            gathered = Vector4Sum(gathered, Vector4Scaled(direction, luminance));
    }
    // The sum is passed on even when it is zero, as it is when no light reaches the object and
    // there is no sun.
    lighting.TurnTowards(gathered);
}

void ModelSceneObject::CollectSceneLights(const std::vector<RenderLight*>& lights)
{
    ForEachSceneObject([&lights](SceneObject& object) {
        // Other kinds of object may carry the flag too, so the type is checked before the cast.
        const std::int32_t type = object.GetType();
        if ((object.flags & kFlagGatherLights) != 0 && (type == kModelInstance || type == kModelObject))
            static_cast<ModelSceneObject&>(object).CollectLights(lights);
    });
}

void ModelSceneObject::OnResourceReloaded()
{
    // An empty table makes the next PrepareInstance record the bone indices anew.
    boneTable.clear();
}

bool ModelSceneObject::HasLod(std::uint32_t level)
{
    if (!resource)
        return false;
    resource->WaitLoaded();
    return resource->HasLod(level);
}

std::int32_t ModelSceneObject::GetCurrentLod() const
{
    const Renderer* renderer = PeekRenderer();
    if (!resource || renderer == nullptr || !resource->HasCoarseLevels())
        return 0;
    // The inputs are those Render uses, so the two agree as long as the camera and the object stay
    // put. Unlike HasLod, this does not wait for the model.
    return resource->ResolveLod(renderer->SelectLod(lodCentre, worldMatrix, lodScale));
}

bool ModelSceneObject::GetDrawShadowDirection(Vector4& direction) const
{
    // True means the direction can be used as it stands, either the fixed one or the alternative.
    // False means it still has to be worked out, and the stored direction is handed over as the
    // scale.
    if (!IsShadowDirectionComputed())
    {
        direction = shadowDirection_;
        return true;
    }
    if (IsAlternativeShadowDirectionOn())
    {
        direction = shadowAlternativeDirection_;
        return true;
    }
    direction = shadowDirection_;
    return false;
}

bool ModelSceneObject::GetDrawWind(Vector4& axis, Vector4& control) const
{
    axis = lighting.windAxis;
    control = lighting.windControl;
    return true;
}

std::string ModelSceneObject::MakeLocatorKey(const char* name) const
{
    // The temporaries behind CStr live until this statement ends, so the characters have to be
    // copied into stem here.
    std::string stem = resource ? Path::GetFileName(Path::Normalized(resource->GetFilePath())).CStr() : "";
    for (char& character : stem)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    // Only the last extension goes: "A.B.MDL" becomes "A.B". Without a model the stem is empty and
    // the key starts with ':'.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos)
        stem.resize(dot);
    return stem + ":" + (name != nullptr ? name : "");
}
