/*
 * Checks that a navigation mesh stored on disk is reused only when the scene's geometry matches,
 * and that a file which cannot be used leads to a normal rebuild with a message instead of a
 * failed load. Separate engines share nothing but a cache folder, so a mesh marked as cached can
 * only have come from the file. The damage cases edit bytes of a good file at offsets worked out
 * here, which ties these tests to the cache's file layout and to Detour's tile layout. The last
 * test skips files and hands edited tiles straight to the tile check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavFixtures.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSystem.h"

using namespace eng;
using namespace navtest;
namespace fs = std::filesystem;

namespace {

// Removes what an earlier run left but does not create the folder, so the cache has to. The
// process id keeps test processes running at the same time out of each other's folders.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("rk-navcache-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    return dir;
}

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and the
// next load sees all its bytes.
void WriteAll(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool HasMessage(const NavBuildResult& r, const std::string& part) {
    for (const auto& m : r.messages)
        if (m.find(part) != std::string::npos) return true;
    return false;
}

// One engine following a scene whose geometry comes from `sources`, its cache in `dir`.
struct Scene {
    Engine engine;
    // Must stay below `engine`: members are initialised in declaration order and this one is taken
    // from it.
    NavSystem& nav = engine.State<NavSystem>();
    explicit Scene(const fs::path& dir, std::vector<NavSource> sources = GroundWithWall()) {
        nav.SetCacheDirectory(dir);
        nav.AddSourceProvider([s = std::move(sources)](std::vector<NavSource>& out) {
            out.insert(out.end(), s.begin(), s.end());
        });
    }
    const NavBuildResult& Load() { return nav.BuildFromScene(); }
};

// The files the cache holds.
std::vector<fs::path> Files(const fs::path& dir) {
    // Directory order is unspecified, so callers rely on the count, or on there being one file. A
    // missing folder throws.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path());
    return out;
}

// Byte offsets inside a cache file: the fixed header, then the record before the tile (grid,
// cell, message count, each message) and the tile's size.
constexpr size_t kFileHeader = 8 + 4 + 4 + 8 + 8 + 8;
constexpr size_t kChecksumAt = 8 + 4 + 4 + 8;

// Walks the messages because their lengths vary. With none, the count sits at 40 + 12 = 52 and the
// tile starts at 52 + 4 + 4 = 60; a single 10-byte message moves it to 74.
size_t TileOffset(const std::vector<unsigned char>& file) {
    size_t at = kFileHeader + 4 + 4 + 4;
    uint32_t messages;
    std::memcpy(&messages, file.data() + at, 4);
    at += 4;
    for (uint32_t i = 0; i < messages; ++i) {
        uint32_t len;
        std::memcpy(&len, file.data() + at, 4);
        at += 4 + len;
    }
    return at + 4;
}

// Writes the checksum a changed payload would have, so only the tile checks can catch it.
void Reseal(std::vector<unsigned char>& file) {
    // Start value, multiplier and the xor-then-multiply order have to equal the cache's own, or
    // the resealed cases would stop at the checksum message. The sum starts after the fixed
    // header, so storing it at byte 24 does not change what it covers.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = kFileHeader; i < file.size(); ++i) {
        h ^= file[i];
        h *= 1099511628211ull;
    }
    std::memcpy(file.data() + kChecksumAt, &h, 8);
}

} // namespace

TEST(NavCache, AnUnchangedSceneLoadsItsMeshAndOtherGeometryBuildsItsOwn) {
    const fs::path dir = FreshDir("reuse");
    NavPath builtPath;
    {
        // The NaN box is source 2 counting from zero. It is dropped with a message, which gives
        // the cache file some text to carry over.
        Scene first(dir, {Ground(), Wall(), NavSource::Box({NAN, 0, 0}, {1, 1, 1})});
        const NavBuildResult& r = first.Load();
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.fromCache);
        builtPath = first.nav.CalculatePath(kWest, kEast);
    }
    ASSERT_EQ(Files(dir).size(), 1u);

    Scene second(dir, {Ground(), Wall(), NavSource::Box({NAN, 0, 0}, {1, 1, 1})});
    const NavBuildResult& r = second.Load();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.fromCache);
    EXPECT_TRUE(HasMessage(r, "nav source 2")); // what the build said about its input, said again
    EXPECT_GT(r.polygons, 0);
    const NavPath path = second.nav.CalculatePath(kWest, kEast);
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Exact equality is intended: the loaded mesh must give the very same corners, not merely
    // close ones.
    EXPECT_EQ(path.corners, builtPath.corners);

    // Moving the wall is other geometry: built afresh, and kept beside the first.
    Scene moved(dir, {Ground(), NavSource::Obstacle({10, 1.5f, 12}, {2, 1.5f, 6})});
    // The wall now spans z 6 to 18 instead of 4 to 16, so the stored file must not be taken for
    // this scene.
    EXPECT_FALSE(moved.Load().fromCache);
    EXPECT_EQ(Files(dir).size(), 2u);
    // Explicit builds never touch the cache.
    Scene tool(FreshDir("tool"));
    EXPECT_FALSE(tool.nav.Build(GroundWithWall()).fromCache);
    EXPECT_FALSE(fs::exists(FreshDir("tool")));
}

TEST(NavCache, DamagedStaleOrForeignFilesAreIgnoredAndReplaced) {
    const fs::path dir = FreshDir("damage");
    {
        Scene first(dir);
        ASSERT_TRUE(first.Load().ok);
    }
    const fs::path file = Files(dir).at(0);
    const std::vector<unsigned char> good = ReadAll(file);
    const size_t tile = TileOffset(good);

    using Damage = std::function<void(std::vector<unsigned char>&)>;
    // `why` pins each case to the check that should reject it. Bytes 0, 8 and 16 lie in the fixed
    // header, outside the checksum, so those edits need no reseal. The flipped byte is at least 40
    // bytes in, past that header, so only the checksum notices it.
    const struct {
        const char* name;
        Damage damage;
        const char* why;
    } cases[] = {
        {"empty", [](auto& f) { f.clear(); }, "not a navmesh file"},
        {"truncated", [](auto& f) { f.resize(f.size() - 7); }, "truncated"},
        {"foreign", [](auto& f) { f[0] = 'X'; }, "not a navmesh file"},
        {"other format", [](auto& f) { f[8] = 99; }, "another version"},
        {"other geometry", [](auto& f) { f[16] ^= 1; }, "other geometry"},
        {"flipped byte", [](auto& f) { f[f.size() / 2 + 40] ^= 0x10; }, "checksum"},
        {"tile shorter than it says",
         [&](auto& f) {
             // Copied out and back with memcpy, since a tile inside a byte vector need not be
             // aligned for the struct.
             dtMeshHeader h;
             std::memcpy(&h, f.data() + tile, sizeof h);
             // One more vertex adds 12 bytes to the size the header implies, while the stored tile
             // keeps its length.
             h.vertCount += 1;
             std::memcpy(f.data() + tile, &h, sizeof h);
             Reseal(f);
         },
         "do not add up"},
        {"corner index outside the tile",
         [&](auto& f) {
             dtMeshHeader h;
             std::memcpy(&h, f.data() + tile, sizeof h);
             // Polygons follow the header and the vertices, three floats each, with both blocks
             // rounded up to a multiple of 4: 102 would become 104.
             const size_t polys = tile + ((sizeof h + 3) & ~size_t{3}) + ((12 * h.vertCount + 3) & ~3);
             dtPoly p;
             std::memcpy(&p, f.data() + polys, sizeof p);
             // Valid corners run from 0 to vertCount - 1. The counts stay untouched, so the sizes
             // still agree and only the index check can object.
             p.verts[1] = static_cast<unsigned short>(h.vertCount + 5);
             std::memcpy(f.data() + polys, &p, sizeof p);
             Reseal(f);
         },
         "corner outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bad = good;
        c.damage(bad);
        WriteAll(file, bad);
        Scene again(dir);
        // GoogleTest allows one stderr capture at a time, so it is ended right after the load,
        // before an ASSERT could leave the test.
        testing::internal::CaptureStderr();
        const NavBuildResult& r = again.Load();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.fromCache);
        EXPECT_TRUE(HasMessage(r, c.why)) << err;
        EXPECT_NE(err.find("ignored"), std::string::npos);
        EXPECT_EQ(again.nav.CalculatePath(kWest, kEast).status, NavPathStatus::Complete);
        // Comparing whole files also requires the rebuild to be deterministic and to land under
        // the same file name.
        EXPECT_EQ(ReadAll(file), good); // rebuilt and stored again
    }

    // A cache that cannot be written is said once per build and changes nothing else.
    const fs::path blocked = FreshDir("blocked");
    fs::create_directories(blocked.parent_path());
    std::ofstream(blocked) << "a file where the folder should be";
    // The parent of this path is a regular file, so creating the folder fails whatever rights the
    // user running the tests has.
    Scene unwritable(blocked / "navmesh");
    testing::internal::CaptureStderr();
    const NavBuildResult& r = unwritable.Load();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(HasMessage(r, "cannot store"));
}

// The tile check on its own, against a real tile and single faults in it: each must be caught
// before Detour reads past its arrays.
TEST(NavCache, TileCheckCatchesEveryIndexAndSizeThatWouldReadOutOfBounds) {
    NavBuildResult result;
    nav_detail::NavMeshData data = nav_detail::BuildNavMeshData(GroundWithWall(), {}, result);
    ASSERT_TRUE(data);
    // A private copy, so edits never reach the built data and each case can start from a tile
    // known to pass.
    const std::vector<unsigned char> good(data.Bytes(), data.Bytes() + data.Size());
    std::string why;
    ASSERT_TRUE(nav_detail::ValidTileData(good.data(), good.size(), why)) << why;

    dtMeshHeader h;
    std::memcpy(&h, good.data(), sizeof h);
    auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
    // The offsets follow Detour's block order: header, vertices, polygons, links, detail meshes,
    // detail vertices, detail triangles, tree. Each block is padded to 4 bytes, and leaving one
    // out would shift every later edit into the wrong array.
    const size_t polys = align(sizeof h) + align(12 * static_cast<size_t>(h.vertCount));
    const size_t details = polys + align(sizeof(dtPoly) * static_cast<size_t>(h.polyCount)) +
                           align(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const size_t detailTris = details + align(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount)) +
                              align(12 * static_cast<size_t>(h.detailVertCount));
    const size_t tree = detailTris + align(4 * static_cast<size_t>(h.detailTriCount));
    // Without nodes the tree offset would be the end of the tile, and the tree edit below would
    // write past the vector.
    ASSERT_GT(h.bvNodeCount, 0);

    using Edit = std::function<void(std::vector<unsigned char>&)>;
    auto header = [&](std::function<void(dtMeshHeader&)> f) -> Edit {
        // Captures `f` by value because the returned edit outlives this call's parameter.
        return [f](std::vector<unsigned char>& t) {
            dtMeshHeader x;
            std::memcpy(&x, t.data(), sizeof x);
            f(x);
            std::memcpy(t.data(), &x, sizeof x);
        };
    };
    // Changes the first polygon only; one bad polygon is enough to make the tile invalid.
    auto poly = [&](std::function<void(dtPoly&)> f) -> Edit {
        return [f, polys](std::vector<unsigned char>& t) {
            dtPoly p;
            std::memcpy(&p, t.data() + polys, sizeof p);
            f(p);
            std::memcpy(t.data() + polys, &p, sizeof p);
        };
    };
    // Neighbours are stored as index + 1, with 0 for none, so polyCount is still valid there and
    // polyCount + 1 is the first bad value. A tree leaf holds the plain index, so polyCount itself
    // is already one too far.
    const int polyCount = h.polyCount;
    const struct {
        const char* name;
        Edit edit;
    } cases[] = {
        {"wrong magic", header([](dtMeshHeader& x) { x.magic = 0; })},
        {"other version", header([](dtMeshHeader& x) { x.version += 1; })},
        {"more polygons than stored", header([](dtMeshHeader& x) { x.polyCount += 1; })},
        {"negative count", header([](dtMeshHeader& x) { x.detailTriCount = -1; })},
        {"no links", header([](dtMeshHeader& x) { x.maxLinkCount = 0; })},
        {"flat bounds", header([](dtMeshHeader& x) { x.bmax[0] = x.bmin[0]; })},
        {"vertex not finite",
         [](std::vector<unsigned char>& t) {
             // Overwrites the x of the first vertex, which starts right after the padded header.
             const float nan = NAN;
             std::memcpy(t.data() + ((sizeof(dtMeshHeader) + 3) & ~size_t{3}), &nan, 4);
         }},
        {"corner index", poly([](dtPoly& p) { p.verts[0] = 0xfff0; })},
        {"corner count", poly([](dtPoly& p) { p.vertCount = 7; })},
        {"neighbour index",
         poly([polyCount](dtPoly& p) { p.neis[0] = static_cast<unsigned short>(polyCount + 1); })},
        {"off-mesh polygon", poly([](dtPoly& p) { p.setType(DT_POLYTYPE_OFFMESH_CONNECTION); })},
        {"detail mesh range",
         [details](std::vector<unsigned char>& t) {
             dtPolyDetail d;
             std::memcpy(&d, t.data() + details, sizeof d);
             // Far beyond the stored triangles. At 4 bytes each this start is byte 2^32, which
             // wraps to 0 in 32-bit arithmetic.
             d.triBase = 1u << 30;
             std::memcpy(t.data() + details, &d, sizeof d);
         }},
        {"detail triangle index", [detailTris](std::vector<unsigned char>& t) { t[detailTris] = 250; }},
        {"tree leaf index",
         [tree, polyCount](std::vector<unsigned char>& t) {
             dtBVNode n;
             std::memcpy(&n, t.data() + tree, sizeof n);
             // A node with a non-negative `i` is a leaf naming a polygon; negative values are skip
             // distances.
             n.i = polyCount;
             std::memcpy(t.data() + tree, &n, sizeof n);
         }},
        {"cut short", [](std::vector<unsigned char>& t) { t.resize(t.size() - 4); }},
    };
    for (const auto& c : cases) {
        // Starts again from the good tile, so a rejection comes from this one fault and not from
        // an earlier case.
        std::vector<unsigned char> bad = good;
        c.edit(bad);
        EXPECT_FALSE(nav_detail::ValidTileData(bad.data(), bad.size(), why)) << c.name;
    }
}
