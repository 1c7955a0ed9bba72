/*
 * Checks the caches that share particle definitions, hit masks and texture masks between users. A
 * request either finds an entry and raises its use count or loads a new one; a release lowers the
 * count, and unused entries then leave by ageing or at once by a purge. The fixtures replace file
 * access with callbacks that count or fake their loads, which shows when a request was served from
 * the cache. A second fixture checks that screen-space definitions follow the screen scale.
 */
#include "support/ParticleMaskImages.h"
#include "support/ParticleStateTest.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleResourceCaches.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
// Red sits in the lowest byte and alpha in the highest.
constexpr std::uint32_t kOpaqueRed = 0xFF0000FF;
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kHalfGreen = 0x8000FF00;

class ParticleResourceCachesTest : public ParticleStateTest
{
protected:
    // These members come before caches_, which refers to them: they are built first and destroyed
    // last.
    ReadyCriticalSection lock_;
    ParticleMaskImages images_;
    int reads_ = 0;
    // Every definition reads, empty but for its name, except "missing.prt".
    ParticleResourceCaches caches_{
        lock_.lock, [this](const String& path) { return images_.Load(path); },
        [this](ParticleEffectData& data, const String& path) {
            ++reads_;
            data.name = path;
            return std::string(path.CStr()) != "missing.prt";
        }};
};

TEST_F(ParticleResourceCachesTest, DefinitionsAreSharedAndAFailedReadIsCachedEmpty)
{
    ParticleEffectData* first = caches_.GetEffectData(String("fine.prt"));
    ASSERT_NE(first, nullptr);
    // Names are matched without regard to case, so this is the same entry with a second user.
    EXPECT_EQ(caches_.GetEffectData(String("FINE.prt")), first);
    EXPECT_EQ(first->useCount, 2);

    // The failed read returns null but leaves an empty entry behind. The next request gets that
    // entry without another read, which is why reads_ stays at 2.
    EXPECT_EQ(caches_.GetEffectData(String("missing.prt")), nullptr);
    ParticleEffectData* empty = caches_.GetEffectData(String("missing.prt"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->useCount, 1);
    EXPECT_EQ(reads_, 2);

    // Once it has aged out the next request reads the file again.
    caches_.ReleaseEffectData(*empty);
    caches_.Purge();
    EXPECT_EQ(caches_.GetEffectDataCount(), 1u);
    EXPECT_EQ(caches_.GetEffectData(String("missing.prt")), nullptr);
    EXPECT_EQ(reads_, 3);
}

TEST_F(ParticleResourceCachesTest, UnusedDefinitionsAgeOutAfter256Ticks)
{
    for (const int ticks : {8, 1})
    {
        SCOPED_TRACE(ticks);
        ParticleEffectData* data = caches_.GetEffectData(String("fine.prt"));
        ParticleEffectData* other = caches_.GetEffectData(String("other.prt"));
        caches_.ReleaseEffectData(*data);
        // 32 calls of 8 ticks or 256 calls of 1. One call short of that, at 248 or 255 ticks, the
        // entry must still be there.
        const int calls = 256 / ticks;
        for (int call = 1; call < calls; ++call)
            caches_.Age(ticks);
        ASSERT_EQ(caches_.GetEffectDataCount(), 2u);
        caches_.Age(ticks);
        EXPECT_EQ(caches_.GetEffectDataCount(), 1u);
        // An entry in use doesn't age, however many calls pass.
        EXPECT_EQ(other->idleTicks, 0);
        caches_.ReleaseEffectData(*other);
        // A purge doesn't wait for the age, so the next round starts with an empty cache.
        caches_.Purge();
        EXPECT_EQ(caches_.GetEffectDataCount(), 0u);
    }
}

TEST_F(ParticleResourceCachesTest, EachUnusedEntryAgesOncePerCall)
{
    // Half the entries are freed in the last call, mixed in key order with
    // the others, which must count that call's ticks once.
    std::vector<ParticleEffectData*> held;
    for (int i = 0; i < 10; ++i)
        held.push_back(caches_.GetEffectData(String(("e" + std::to_string(i) + ".prt").c_str())));
    for (std::size_t i = 0; i < held.size(); i += 2)
        caches_.ReleaseEffectData(*held[i]);
    // Brings the released entries to 248 ticks, one call before their end.
    for (int call = 0; call < 31; ++call)
        caches_.Age(8);
    for (std::size_t i = 1; i < held.size(); i += 2)
        caches_.ReleaseEffectData(*held[i]);
    caches_.Age(8);
    ASSERT_EQ(caches_.GetEffectDataCount(), 5u);
    // Reads the odd entries only, as the even ones have been freed and their pointers are dead.
    for (std::size_t i = 1; i < held.size(); i += 2)
        EXPECT_EQ(held[i]->idleTicks, 8) << i;
}

TEST_F(ParticleResourceCachesTest, HitMasksSelectNonBlackOrNonTransparentPixels)
{
    // Without transparent pixels the mask takes what isn't black; with them, as in the next image,
    // it takes what isn't transparent, so opaque black counts there.
    images_.Add("Textures/opaque.png", 3, 1, {kOpaqueBlack, kOpaqueRed, kOpaqueWhite});
    images_.Add("Textures/soft.png", 3, 1, {kClear, kHalfGreen, kOpaqueBlack});
    HitMask* opaque = caches_.GetHitMask(String("opaque.png"));
    HitMask* soft = caches_.GetHitMask(String("soft.png"));
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(soft, nullptr);
    const auto row = [](const HitMask& mask) {
        // The positions -1 and 3 and row 1 lie outside the 3 by 1 image and must read as unset.
        return std::vector<bool>{mask.Test(-1, 0), mask.Test(0, 0), mask.Test(1, 0), mask.Test(2, 0), mask.Test(3, 0),
                                 mask.Test(0, 1)};
    };
    EXPECT_EQ(row(*opaque), (std::vector<bool>{false, false, true, true, false, false}));
    EXPECT_EQ(row(*soft), (std::vector<bool>{false, false, true, true, false, false}));

    EXPECT_EQ(caches_.GetHitMask(String("opaque.png")), opaque);
    EXPECT_EQ(caches_.GetHitMask(String("absent.png")), nullptr);
    EXPECT_EQ(caches_.GetHitMask(String("absent.png")), nullptr);
    // Two images and two tries for the absent one: unlike a failed definition, a failed mask isn't
    // remembered.
    EXPECT_EQ(images_.loads, 4);
    EXPECT_EQ(caches_.GetHitMaskCount(), 2u);
}

TEST_F(ParticleResourceCachesTest, TextureMasksShareWithColoursOnlyOneWay)
{
    images_.Add("Textures/dots.png", 2, 2, {kClear, kOpaqueRed, kOpaqueWhite, kClear});
    TextureMask* plain = caches_.GetTextureMask(String("dots.png"), false, false);
    ASSERT_NE(plain, nullptr);
    // A point packs its row into the upper 16 bits and its column into the lower: (1, 0) is 1 and
    // (0, 1) is 0x10000.
    EXPECT_EQ(plain->points, (std::vector<std::uint32_t>{1, 0x10000}));
    EXPECT_TRUE(plain->colours.empty());
    EXPECT_STREQ(plain->name.CStr(), "dots.png:00");

    TextureMask* coloured = caches_.GetTextureMask(String("dots.png"), false, true);
    // A mask without colours can't serve a request for them, so a second one is made.
    ASSERT_NE(coloured, plain);
    // Red and blue change places.
    EXPECT_EQ(coloured->colours, (std::vector<std::uint32_t>{0xFFFF0000, kOpaqueWhite}));
    plain->Release();
    caches_.Purge();
    EXPECT_EQ(caches_.GetTextureMaskCount(), 1u);
    // The other way round works: the plain mask was purged, and the coloured one now serves the
    // plain request too.
    EXPECT_EQ(caches_.GetTextureMask(String("dots.png"), false, false), coloured);
    EXPECT_EQ(coloured->useCount, 2);

    TextureMask* holes = caches_.GetTextureMask(String("dots.png"), true, true);
    ASSERT_NE(holes, nullptr);
    // The first flag selects the transparent pixels instead, here (0, 0) and (1, 1).
    EXPECT_EQ(holes->points, (std::vector<std::uint32_t>{0, 0x10001}));
    // Transparent black stored opaque.
    EXPECT_EQ(holes->colours, (std::vector<std::uint32_t>{kOpaqueBlack, kOpaqueBlack}));
    EXPECT_EQ(caches_.GetTextureMask(String(""), false, false), nullptr);
}

TEST_F(ParticleResourceCachesTest, TextureMasksKeepNoColoursOfAllWhiteImagesAndRefuseHugeOnes)
{
    images_.Add("Textures/white.png", 2, 1, {kOpaqueWhite, kOpaqueWhite});
    TextureMask* white = caches_.GetTextureMask(String("white.png"), false, true);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->points.size(), 2u);
    // Colours were asked for, but an all-white image stores none, so an empty list isn't a failed
    // load.
    EXPECT_TRUE(white->colours.empty());

    // One column more than the 16 bits of a packed point can number.
    images_.Add("Textures/wide.png", 65536, 1, std::vector<std::uint32_t>(65536, kOpaqueWhite));
    EXPECT_EQ(caches_.GetTextureMask(String("wide.png"), false, false), nullptr);
    EXPECT_EQ(caches_.GetTextureMaskCount(), 1u);
}

TEST_F(ParticleResourceCachesTest, PurgeFreesOnlyUnusedEntriesOfEveryCache)
{
    images_.Add("Textures/dot.png", 1, 1, {kOpaqueWhite});
    HitMask* kept = caches_.GetHitMask(String("dot.png"));
    TextureMask* dropped = caches_.GetTextureMask(String("dot.png"), false, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    dropped->Release();
    caches_.Purge();
    EXPECT_EQ(caches_.GetHitMaskCount(), 1u);
    EXPECT_EQ(caches_.GetTextureMaskCount(), 0u);
    kept->Release();
    for (int call = 0; call < 31; ++call)
        caches_.Age(8);
    // Masks follow the same limit as definitions: 31 calls make 248 ticks, and the next reaches
    // 256.
    EXPECT_EQ(caches_.GetHitMaskCount(), 1u);
    caches_.Age(8);
    EXPECT_EQ(caches_.GetHitMaskCount(), 0u);
}
} // namespace

namespace
{
class ParticleScreenScaleTest : public ParticleStateTest
{
protected:
    ReadyCriticalSection lock_;
    // The image loader is left empty, so this fixture can only be used for definitions.
    ParticleResourceCaches caches_{lock_.lock, {}, [](ParticleEffectData& data, const String& path) {
                                       data.globals.screenSpace = std::string(path.CStr()) != "world.prt";
                                       // Curves 0 and 2 are the base curves of pairs 0 and 1,
                                       // scaled by the horizontal and the vertical factor.
                                       data.globals.curves.curves[0] = ParticleCurve::Constant(10.0f);
                                       data.globals.curves.curves[2] = ParticleCurve::Constant(10.0f);
                                       return true;
                                   }};
};

float ScreenX(const ParticleEffectData& data)
{
    return data.globals.curves.curves[0].constantValue;
}

float ScreenY(const ParticleEffectData& data)
{
    return data.globals.curves.curves[2].constantValue;
}
} // namespace

TEST_F(ParticleScreenScaleTest, ScreenFactorsRescaleCachedAndLaterScreenSpaceDefinitions)
{
    ParticleEffectData* screen = caches_.GetEffectData(String("screen.prt"));
    ParticleEffectData* world = caches_.GetEffectData(String("world.prt"));
    ASSERT_TRUE(caches_.SetScreenScale(2.0f, 1.0f));
    EXPECT_EQ(ScreenX(*screen), 20.0f);
    EXPECT_EQ(ScreenY(*screen), 10.0f);
    EXPECT_EQ(ScreenX(*world), 10.0f);

    // Read after the scale was set, so the factor has to be applied on loading as well.
    ParticleEffectData* later = caches_.GetEffectData(String("later.prt"));
    EXPECT_EQ(ScreenX(*later), 20.0f);

    // Zero, negative and infinite factors are refused and must leave the cached curves as they
    // are.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(caches_.SetScreenScale(bad, 1.0f));
    // Factors are absolute and don't pile up: going from 2 back to 1 turns 20 into 10 again, also
    // for the definition that was loaded while 2 was in force.
    ASSERT_TRUE(caches_.SetScreenScale(1.0f, 1.0f));
    EXPECT_EQ(ScreenX(*screen), 10.0f);
    EXPECT_EQ(ScreenX(*later), 10.0f);
    EXPECT_EQ(caches_.GetHorizontalScreenScale(), 1.0f);
}
