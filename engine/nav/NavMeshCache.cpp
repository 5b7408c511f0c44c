/*
 * Stores finished navmesh tiles on disk and hands them back when the same sources and settings
 * come round again. A hash of the build input names the file and is repeated inside it. A read
 * passes through the file header, a checksum over the payload, the payload's records and a
 * structural check of the tile before the bytes are copied into Detour memory; a failure on the
 * way adds a message and returns no mesh. A write builds the same layout in memory, moves it into
 * place through a temporary file and then prunes old entries. Reader and writer must agree field
 * by field.
 */
#include "engine/nav/NavMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

namespace eng::nav_detail {

namespace {

namespace fs = std::filesystem;

// Bumped whenever the build pipeline would turn the same sources into a different mesh.
constexpr uint32_t kBuildRules = 1;
constexpr char kMagic[8] = {'R', 'K', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;
// 64 MiB, that is 67108864 bytes. The reader compares the file's size with this before it
// allocates a buffer for it.
constexpr size_t kMaxFileBytes = 64u << 20;
// The writer clips to this count and to the length below, while the reader rejects a record that
// exceeds either. Lowering a limit therefore makes files written under the larger one unreadable.
constexpr size_t kMaxMessages = 1024;
constexpr size_t kMaxMessageBytes = 4096;
constexpr size_t kKeptFiles = 16;
// Pruning recognises cache files by this prefix and the suffix below, so other files in the
// directory are left alone.
constexpr const char* kPrefix = "navmesh-";
constexpr const char* kSuffix = ".bin";

// Running 64-bit hash behind both the cache key and the payload checksum. Each byte is xored in
// and the state is then multiplied, so the order of the bytes matters. Changing the start value or
// the multiplier orphans the files already stored.
class Hasher {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // Hashes the object's raw bytes. Pass scalars only: padding inside a struct would bring in
    // indeterminate bytes and make equal input hash differently.
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
    // Goes component by component, so the vector's own layout or padding cannot reach the hash.
    void Vec(const glm::vec3& v) {
        Value(v.x);
        Value(v.y);
        Value(v.z);
    }
    uint64_t Get() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

uint64_t Checksum(const unsigned char* data, size_t n) {
    Hasher h;
    h.Bytes(data, n);
    return h.Get();
}

// Byte-wise reads and writes, so nothing depends on the alignment of a buffer.
class Writer {
public:
    // Appends the value in the machine's own byte order and at its own width, so the type passed
    // here is part of the file format. On a machine of the opposite byte order the format number 1
    // would read as 16777216 and the file would be turned away.
    template <class T> void Value(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        out.insert(out.end(), p, p + n);
    }
    std::vector<unsigned char> out;
};

// Cursor over a borrowed buffer, which must outlive it and the pointers it returns. A request for
// more than is left fails and leaves the cursor where it was.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : p_(data), left_(size) {}
    template <class T> bool Value(T& v) {
        if (left_ < sizeof v) return false;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        left_ -= sizeof v;
        return true;
    }
    // Returns a view into the buffer, not a copy, or null when fewer than n bytes are left.
    const unsigned char* Take(size_t n) {
        if (left_ < n) return nullptr;
        const unsigned char* at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    size_t Left() const { return left_; }

private:
    const unsigned char* p_;
    size_t left_;
};

// Copies the value out instead of casting the pointer. A tile inside a cache file follows messages
// of arbitrary length, so it can start at an address that is not aligned for its structs.
template <class T> T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

bool Finite(const float* f, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(f[i])) return false;
    return true;
}

} // namespace

// Covers the settings and the geometry that feed a build. A new setting or source field that
// affects the mesh must be added here, or an edit to it would still find the old file. The order
// of the sources counts too, so the same set in another order gets another key.
uint64_t NavCacheKey(const std::vector<NavSource>& sources, const NavBuildSettings& s) {
    Hasher h;
    h.Value(kBuildRules);
    h.Value(DT_NAVMESH_VERSION);
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        h.Value(f);
    h.Vec(s.queryExtents);
    h.Value(s.maxGridCells);
    h.Value(s.maxCellsPerSide);
    // Lengths go in ahead of the elements so that boundaries count: two meshes of 3 and 6 points
    // must not hash like two of 6 and 3.
    h.Value(static_cast<uint64_t>(sources.size()));
    for (const NavSource& src : sources) {
        h.Value(static_cast<uint8_t>(src.kind));
        h.Value(static_cast<uint8_t>(src.walkable));
        // Only the fields that belong to the kind are hashed, so leftover values in the others do
        // not change the key.
        if (src.kind == NavSource::Kind::Box) {
            h.Vec(src.center);
            h.Vec(src.halfExtents);
            for (float f : {src.rotation.x, src.rotation.y, src.rotation.z, src.rotation.w})
                h.Value(f);
        } else {
            h.Value(static_cast<uint64_t>(src.triangles.size()));
            for (const glm::vec3& p : src.triangles)
                h.Vec(p);
        }
    }
    return h.Get();
}

// Checks that the counts and indices in a tile stay inside its bytes, since Detour follows them
// without checking. The order matters: the header's counts are vetted first, then the total size,
// and only then are the arrays read through offsets made from those counts. On failure `why` gets
// a short reason; on success it is left untouched.
bool ValidTileData(const unsigned char* data, size_t size, std::string& why) {
    auto fail = [&](const char* what) {
        why = what;
        return false;
    };
    if (!data || size < sizeof(dtMeshHeader)) return fail("shorter than a tile header");
    const auto header = Load<dtMeshHeader>(data);
    if (header.magic != DT_NAVMESH_MAGIC) return fail("not a Detour tile");
    if (header.version != DT_NAVMESH_VERSION) return fail("a tile of another Detour version");
    const int counts[] = {header.polyCount,       header.vertCount,       header.maxLinkCount,
                          header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                          header.bvNodeCount,     header.offMeshConCount};
    // Must come before the counts are cast to size_t below, where a negative one would turn into a
    // huge size.
    for (int c : counts)
        if (c < 0) return fail("a negative count");
    if (header.polyCount == 0 || header.vertCount == 0 || header.maxLinkCount == 0)
        return fail("an empty tile");
    if (header.offMeshConCount != 0) return fail("off-mesh connections, which our builds never make");
    if (header.detailMeshCount != header.polyCount) return fail("detail meshes do not match the polygons");
    // A binary tree with one leaf per polygon has 2n - 1 nodes, so 10 polygons need 19 and the
    // limit of 20 leaves room.
    if (header.bvNodeCount > 2 * header.polyCount) return fail("too many tree nodes");
    // Width and depth must be positive, but height may be zero because a flat floor is a valid
    // tile. The comparisons are negated so that a NaN would fail them as well.
    if (!Finite(header.bmin, 3) || !Finite(header.bmax, 3) || !(header.bmax[0] > header.bmin[0]) ||
        !(header.bmax[2] > header.bmin[2]) || !(header.bmax[1] >= header.bmin[1]) ||
        !std::isfinite(header.bvQuantFactor) || !(header.bvQuantFactor > 0.0f))
        return fail("bad bounds");

    // The parts follow the header in Detour's order, each padded to four bytes.
    auto part = [](size_t element, int count) { return Align4(element * static_cast<size_t>(count)); };
    const size_t headerSize = Align4(sizeof(dtMeshHeader));
    const size_t vertsAt = headerSize;
    const size_t polysAt = vertsAt + part(sizeof(float) * 3, header.vertCount);
    const size_t linksAt = polysAt + part(sizeof(dtPoly), header.polyCount);
    const size_t detailMeshesAt = linksAt + part(sizeof(dtLink), header.maxLinkCount);
    const size_t detailVertsAt = detailMeshesAt + part(sizeof(dtPolyDetail), header.detailMeshCount);
    const size_t detailTrisAt = detailVertsAt + part(sizeof(float) * 3, header.detailVertCount);
    const size_t bvAt = detailTrisAt + part(4, header.detailTriCount);
    const size_t offMeshAt = bvAt + part(sizeof(dtBVNode), header.bvNodeCount);
    const size_t total = offMeshAt + part(sizeof(dtOffMeshConnection), header.offMeshConCount);
    // Demands an exact match, which is what keeps the array reads below inside the buffer.
    if (total != size) return fail("its parts do not add up to its size");

    for (int i = 0; i < header.vertCount * 3; ++i)
        if (!std::isfinite(Load<float>(data + vertsAt + sizeof(float) * static_cast<size_t>(i))))
            return fail("a vertex that is not finite");
    for (int i = 0; i < header.detailVertCount * 3; ++i)
        if (!std::isfinite(Load<float>(data + detailVertsAt + sizeof(float) * static_cast<size_t>(i))))
            return fail("a detail vertex that is not finite");

    for (int i = 0; i < header.polyCount; ++i) {
        const auto poly = Load<dtPoly>(data + polysAt + sizeof(dtPoly) * static_cast<size_t>(i));
        if (poly.getType() != DT_POLYTYPE_GROUND) return fail("a polygon that is not ground");
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return fail("a polygon's corner count");
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= header.vertCount) return fail("a polygon corner outside the tile");
            // Neighbours are stored as index plus one, with 0 for no neighbour, and DT_EXT_LINK
            // marks an edge on the tile border instead. With 10 polygons, 10 means polygon 9 and
            // 11 is rejected.
            const unsigned short n = poly.neis[j];
            if (n != 0 && !(n & DT_EXT_LINK) && n - 1 >= header.polyCount)
                return fail("a neighbour outside the tile");
        }
        const auto detail =
            Load<dtPolyDetail>(data + detailMeshesAt + sizeof(dtPolyDetail) * static_cast<size_t>(i));
        // The sums are made in 64 bits because the bases are 32-bit: 4294967295 + 1 would wrap to
        // 0 and pass.
        if (uint64_t{detail.vertBase} + detail.vertCount > static_cast<uint64_t>(header.detailVertCount) ||
            uint64_t{detail.triBase} + detail.triCount > static_cast<uint64_t>(header.detailTriCount))
            return fail("a detail mesh outside the tile");
        for (unsigned t = 0; t < detail.triCount; ++t) {
            // Each triangle takes four bytes: three corner indices and a flag byte. Indices below
            // the polygon's corner count mean its own corners and the rest its detail vertices, so
            // with 4 corners and 2 detail vertices 0 to 5 are valid and 6 is not.
            const unsigned char* tri = data + detailTrisAt + 4 * (size_t{detail.triBase} + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + detail.vertCount)
                    return fail("a detail triangle outside its mesh");
        }
    }
    for (int i = 0; i < header.bvNodeCount; ++i) {
        const auto node = Load<dtBVNode>(data + bvAt + sizeof(dtBVNode) * static_cast<size_t>(i));
        if (node.i >= header.polyCount) return fail("a tree node outside the tile");
    }
    return true;
}

// The key is padded to 16 hex digits, so 255 gives navmesh-00000000000000ff.bin. The name is 28
// characters long, which fits the buffer with its terminator.
fs::path NavMeshCache::FileFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix, static_cast<unsigned long long>(key), kSuffix);
    return dir_ / name;
}

// A missing file is an ordinary miss and adds no message; a file that is present but unusable adds
// one to `messages`. Either way the empty result tells the caller to build.
std::optional<CachedMesh> NavMeshCache::Read(uint64_t key, std::vector<std::string>& messages) const {
    if (!Enabled()) return std::nullopt;
    const fs::path path = FileFor(key);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto ignore = [&](const std::string& why) -> std::optional<CachedMesh> {
        messages.push_back("nav cache: " + path.string() + " ignored (" + why + "); building the mesh");
        return std::nullopt;
    };
    const auto fileSize = fs::file_size(path, ec);
    if (ec || fileSize > kMaxFileBytes) return ignore(ec ? ec.message() : "too large");
    std::vector<unsigned char> bytes(static_cast<size_t>(fileSize));
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return ignore("cannot be read");
    }

    Reader r(bytes.data(), bytes.size());
    char magic[sizeof kMagic];
    uint32_t format = 0, detour = 0;
    uint64_t storedKey = 0, checksum = 0, payloadSize = 0;
    if (!r.Value(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return ignore("not a navmesh file");
    if (!r.Value(format) || format != kFormat || !r.Value(detour) || detour != DT_NAVMESH_VERSION)
        return ignore("written by another version");
    // The key is in the name already; the stored copy catches a file that was renamed or copied
    // over another.
    if (!r.Value(storedKey) || storedKey != key) return ignore("made from other geometry");
    // Once the size equals what is left, taking the payload cannot fail and its pointer needs no
    // null test.
    if (!r.Value(checksum) || !r.Value(payloadSize) || payloadSize != r.Left())
        return ignore("truncated or padded");
    const unsigned char* payload = r.Take(static_cast<size_t>(payloadSize));
    if (Checksum(payload, static_cast<size_t>(payloadSize)) != checksum) return ignore("checksum mismatch");

    Reader p(payload, static_cast<size_t>(payloadSize));
    CachedMesh out;
    NavBuildResult& res = out.result;
    uint32_t messageCount = 0, tileSize = 0;
    if (!p.Value(res.gridWidth) || !p.Value(res.gridHeight) || !p.Value(res.cellSize) ||
        !p.Value(messageCount) || messageCount > kMaxMessages)
        return ignore("a damaged record");
    for (uint32_t i = 0; i < messageCount; ++i) {
        uint32_t len = 0;
        const unsigned char* text = nullptr;
        if (!p.Value(len) || len > kMaxMessageBytes || !(text = p.Take(len)))
            return ignore("a damaged record");
        // These are the messages of the original build, so a cache hit reports the same ones in
        // its result. Remarks about the cache itself go to `messages` instead.
        res.messages.emplace_back(reinterpret_cast<const char*>(text), len);
    }
    const unsigned char* tile = nullptr;
    if (!p.Value(tileSize) || !(tile = p.Take(tileSize)) || p.Left() != 0) return ignore("a damaged record");
    std::string why;
    // The checksum shows only that the bytes are those that were written; this shows that they
    // form a usable tile.
    if (!ValidTileData(tile, tileSize, why)) return ignore("the tile has " + why);

    // The tile needs memory from Detour's allocator, as NavMeshData may pass it on to a navmesh
    // that frees it. The file buffer it is copied from ends with this function.
    auto* owned = static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM));
    if (!owned) return ignore("out of memory");
    std::memcpy(owned, tile, tileSize);
    out.data = NavMeshData(owned, static_cast<int>(tileSize));
    const auto header = Load<dtMeshHeader>(owned);
    // These fields are not in the file: they are set here or derived from the tile, so they cannot
    // disagree with it.
    res.ok = true;
    res.fromCache = true;
    res.polygons = header.polyCount;
    res.vertices = header.vertCount;
    res.bytes = tileSize;
    return out;
}

// Does nothing when the cache is off or there is no tile. A failure only adds a message, since the
// caller's mesh is good without the file.
void NavMeshCache::Write(uint64_t key, const unsigned char* tile, int tileSize, const NavBuildResult& result,
                         std::vector<std::string>& messages) const {
    if (!Enabled() || !tile || tileSize <= 0) return;
    Writer payload;
    payload.Value(result.gridWidth);
    payload.Value(result.gridHeight);
    payload.Value(result.cellSize);
    const size_t count = std::min(result.messages.size(), kMaxMessages);
    payload.Value(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const std::string& m = result.messages[i];
        const size_t len = std::min(m.size(), kMaxMessageBytes);
        payload.Value(static_cast<uint32_t>(len));
        payload.Bytes(m.data(), len);
    }
    payload.Value(static_cast<uint32_t>(tileSize));
    payload.Bytes(tile, static_cast<size_t>(tileSize));

    // The header takes 40 bytes: 8 of magic, 4 each for the format and the Detour version, and 8
    // each for key, checksum and payload size. The payload is finished first because the last two
    // describe it.
    Writer file;
    file.Bytes(kMagic, sizeof kMagic);
    file.Value(kFormat);
    file.Value(static_cast<uint32_t>(DT_NAVMESH_VERSION));
    file.Value(key);
    file.Value(Checksum(payload.out.data(), payload.out.size()));
    file.Value(static_cast<uint64_t>(payload.out.size()));
    file.Bytes(payload.out.data(), payload.out.size());

    const fs::path path = FileFor(key);
    // Writing beside the target and renaming keeps a half-written file from appearing under the
    // final name. The temporary name ends in .tmp, so pruning does not count it.
    fs::path temp = path;
    temp += ".tmp";
    auto problem = [&](const std::string& why) {
        messages.push_back("nav cache: cannot store " + path.string() + " (" + why +
                           "); the mesh will be built again next time");
    };
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) return problem(ec.message());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(file.out.data()),
                       static_cast<std::streamsize>(file.out.size())) ||
            !out.flush()) {
            // Windows does not delete a file that is still open this way, so the stream is closed
            // first. On success the end of the scope closes it before the rename.
            out.close();
            fs::remove(temp, ec);
            return problem("write failed");
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // This call overwrites ec, so the report names the step that failed.
        fs::remove(temp, ec);
        return problem("rename failed");
    }

    // Keep the newest few; meshes of scenes edited since would otherwise pile up.
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPrefix, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != kSuffix)
            continue;
        // Kept apart from ec, which ends the loop: an entry whose time cannot be read is skipped
        // and the listing goes on.
        std::error_code timeEc;
        const auto when = it->last_write_time(timeEc);
        if (!timeEc) files.emplace_back(when, it->path());
    }
    if (files.size() <= kKeptFiles) return;
    // Pairs compare by time first, so the oldest files come to the front.
    std::sort(files.begin(), files.end());
    // With 18 files this visits indices 0 and 1 and leaves 16. The file just stored is spared even
    // if its timestamp sorts it among the oldest, in which case 17 remain.
    for (size_t i = 0; i + kKeptFiles < files.size(); ++i)
        if (files[i].second != path) fs::remove(files[i].second, ec);
}

} // namespace eng::nav_detail
