/*
 * Makes the triangle meshes the rasterizer draws, generated in code or read from an OBJ file, and
 * works out which side of a closed surface faces out. Loading checks the file size, parses, then
 * checks limits and indices, so the copy into a Mesh can index the parsed arrays directly. The
 * winding is judged last, from the finished triangles: positions are welded, each edge must be
 * matched by its reverse, and the sign of each connected part's volume gives the side. The
 * generated shapes skip that judgement and keep the default Open.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <unordered_map>
#include <tiny_obj_loader.h>
#include <tuple>

#include "platform/core/log.h"

namespace pl {

// Lays out rings + 1 rows of segments + 1 vertices from the top pole down and joins neighbouring
// rows. With 2 rings and 4 segments that is 15 vertices and 16 triangles. Both counts are
// divisors, so they must be at least 1.
MeshRef Mesh::uvSphere(int rings, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float th = 3.14159265f * r / rings, ph = 2 * 3.14159265f * s / segments;
            m->positions.push_back(
                {std::sin(th) * std::cos(ph) * 0.5f, std::cos(th) * 0.5f, std::sin(th) * std::sin(ph) * 0.5f});
            // The last column lies where the first does but carries u = 1 instead of 0, so the
            // texture does not run backwards across the seam.
            m->uvs.push_back({float(s) / segments, float(r) / rings});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b is one row below a. With 4 segments, row 1 and column 2 give a = 7 and b = 12,
            // hence triangles 7, 12, 8 and 8, 12, 13.
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            for (int i : {a, b, a + 1, a + 1, b, b + 1}) m->indices.push_back(i);
        }
    return m;
}

MeshRef Mesh::quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 2, 1, 0, 3, 2};
    m->isQuad = true;
    return m;
}

namespace {

// Positions closer than a millionth of the model's size are one: a seam or a pole written
// as separate vertices (different texture coordinates) still joins its neighbours.
std::vector<int> weldPositions(const std::vector<Vec3>& pos) {
    const int n = static_cast<int>(pos.size());
    std::vector<int> weld(n);
    if (n == 0) return weld;
    Vec3 lo = pos[0], hi = pos[0];
    for (const Vec3& p : pos) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    // A model 2 units across gets eps 0.000002. When all positions coincide the size is 0, and the
    // tiny value keeps the division by cell valid.
    const float eps = size > 0 ? size * 1e-6f : 1e-30f;
    // Cells are wider than eps, so two positions within eps of each other are in the same cell or
    // in touching ones, which the 27 lookups below cover.
    const float cell = 4 * eps;
    auto cellOf = [&](float v, float o) { return static_cast<std::int64_t>(std::floor((v - o) / cell)); };
    auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        // Different cells may share a key. That only adds candidates to a bucket, because the
        // distances are compared before two positions are joined.
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
               static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull;
    };
    std::unordered_map<std::uint64_t, std::vector<int>> cells;
    for (int i = 0; i < n; ++i) {
        const Vec3 p = pos[i];
        const std::int64_t cx = cellOf(p.x, lo.x), cy = cellOf(p.y, lo.y), cz = cellOf(p.z, lo.z);
        weld[i] = i;
        for (std::int64_t dx = -1; dx <= 1 && weld[i] == i; ++dx)
            for (std::int64_t dy = -1; dy <= 1 && weld[i] == i; ++dy)
                for (std::int64_t dz = -1; dz <= 1 && weld[i] == i; ++dz) {
                    auto it = cells.find(key(cx + dx, cy + dy, cz + dz));
                    if (it == cells.end()) continue;
                    for (int j : it->second) {
                        const Vec3 q = pos[j];
                        if (std::fabs(q.x - p.x) <= eps && std::fabs(q.y - p.y) <= eps && std::fabs(q.z - p.z) <= eps) {
                            weld[i] = j;
                            break;
                        }
                    }
                }
        // Only positions that stand for themselves are stored, so weld leads to its final index in
        // one step, without chains.
        if (weld[i] == i) cells[key(cx, cy, cz)].push_back(i);
    }
    return weld;
}

// Root of i's set in a union-find forest, where a root is its own parent. Each step points the
// node at its grandparent, so a lookup also shortens the path for later ones.
int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

SurfaceWinding surfaceWinding(const Mesh& mesh) {
    const int nVerts = static_cast<int>(mesh.positions.size());
    // Four triangles, 12 indices, are the fewest that can enclose space, as in a tetrahedron.
    // Doubtful input ends in Open here and below, and the rasterizer then culls nothing.
    if (mesh.indices.size() < 12 || mesh.indices.size() % 3 != 0) return SurfaceWinding::Open;
    const std::vector<int> weld = weldPositions(mesh.positions);
    std::vector<std::pair<int, int>> edges;
    std::vector<int> tris;
    edges.reserve(mesh.indices.size());
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        int v[3];
        for (int k = 0; k < 3; ++k) {
            const int i = mesh.indices[t + k];
            if (i < 0 || i >= nVerts) return SurfaceWinding::Open;
            v[k] = weld[i];
        }
        // A sliver at a pole, with corners P, P, B after welding, would add P-B and B-P a second
        // time and make a closed sphere look Open.
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;  // covers nothing
        tris.insert(tris.end(), v, v + 3);
        // Edges keep their direction: triangle (0, 1, 2) adds 0-1, 1-2 and 2-0, and a neighbour
        // turning the same way runs along the shared edge in reverse.
        for (int k = 0; k < 3; ++k) edges.push_back({v[k], v[(k + 1) % 3]});
    }
    if (tris.size() < 12) return SurfaceWinding::Open;
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size(); ++i) {
        // The same directed edge twice means a third triangle on it or a neighbour turned the
        // other way.
        if (i + 1 < edges.size() && edges[i + 1] == edges[i]) return SurfaceWinding::Open;
        if (!std::binary_search(edges.begin(), edges.end(), std::pair{edges[i].second, edges[i].first}))
            return SurfaceWinding::Open;
    }
    // The enclosed volume of each connected part: positive when front faces look outwards.
    std::vector<int> parent(nVerts);
    std::iota(parent.begin(), parent.end(), 0);
    for (const auto& [a, b] : edges) parent[findRoot(parent, a)] = findRoot(parent, b);
    std::unordered_map<int, std::pair<double, double>> volumeAndScale;
    for (size_t t = 0; t < tris.size(); t += 3) {
        const Vec3 a = mesh.positions[tris[t]], b = mesh.positions[tris[t + 1]], c = mesh.positions[tris[t + 2]];
        // This is b x c; its dot product with a is six times the signed volume of the tetrahedron
        // from the origin to this triangle. Over a closed part the terms add up to six times its
        // volume, wherever the origin lies.
        const double cx = double(b.y) * c.z - double(b.z) * c.y, cy = double(b.z) * c.x - double(b.x) * c.z,
                     cz = double(b.x) * c.y - double(b.y) * c.x;
        auto& vs = volumeAndScale[findRoot(parent, tris[t])];
        vs.first += a.x * cx + a.y * cy + a.z * cz;
        // The sum of the terms' sizes is the yardstick for rounding: with a scale of 3, a total
        // must be below -0.000003 to count as inward.
        vs.second += std::fabs(a.x * cx) + std::fabs(a.y * cy) + std::fabs(a.z * cz);
    }
    bool outward = false, inward = false;
    for (const auto& [root, vs] : volumeAndScale) {
        // A flat closed part (a sheet with a face each side) shows its front faces either way.
        if (vs.first < -1e-6 * vs.second)
            inward = true;
        else
            outward = true;
    }
    // One cull sign serves the whole mesh, so parts that disagree, such as an outer shell and a
    // cavity inside it, rule culling out.
    if (outward && inward) return SurfaceWinding::Open;
    return inward ? SurfaceWinding::Inward : SurfaceWinding::Outward;
}

namespace {

// Index of one corner checked against its array: -1 (none) is allowed where `optional`.
bool indexInRange(int index, size_t count, bool optional) {
    return (optional && index == -1) || (index >= 0 && static_cast<size_t>(index) < count);
}

// Why a parsed model cannot be used, or empty.
std::string modelProblem(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::shape_t>& shapes) {
    const size_t positions = attrib.vertices.size() / 3, uvs = attrib.texcoords.size() / 2,
                 normals = attrib.normals.size() / 3;
    size_t triangles = 0;
    for (const auto& shape : shapes) triangles += shape.mesh.indices.size() / 3;
    if (positions > static_cast<size_t>(kMaxModelVertices) || triangles > static_cast<size_t>(kMaxModelTriangles))
        return "too large (" + std::to_string(positions) + " vertices, " + std::to_string(triangles) +
               " triangles; at most " + std::to_string(kMaxModelVertices) + " and " +
               std::to_string(kMaxModelTriangles) + ")";
    for (const auto& shape : shapes)
        for (const auto& ix : shape.mesh.indices)
            if (!indexInRange(ix.vertex_index, positions, false) || !indexInRange(ix.texcoord_index, uvs, true) ||
                !indexInRange(ix.normal_index, normals, true))
                return "a face index out of range (" + std::to_string(positions) + " positions, " +
                       std::to_string(uvs) + " texture coordinates, " + std::to_string(normals) + " normals)";
    return {};
}

}  // namespace

MeshRef loadObjMesh(const std::string& path) {
    const std::string shown = Log::quoted(std::filesystem::path(path).filename().string());
    std::error_code ec;
    // This form reports failure through ec instead of throwing, and the size then means nothing,
    // so a missing file is left for the parser to report. The limit comes before parsing because
    // parsing is what takes the memory.
    const auto bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > kMaxModelFileBytes) {
        Log::error("model not readable: " + shown + " is too large (" + std::to_string(bytes) + " bytes)");
        return nullptr;
    }
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    const std::string base = std::filesystem::path(path).parent_path().string();
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(),
                          base.empty() ? nullptr : base.c_str(), true) ||
        shapes.empty()) {
        while (!err.empty() && std::isspace(static_cast<unsigned char>(err.back()))) err.pop_back();
        Log::error("model not readable: " + shown + (err.empty() ? "" : " " + Log::quoted(err)));
        return nullptr;
    }
    if (const std::string problem = modelProblem(attrib, shapes); !problem.empty()) {
        Log::error("model not readable: " + shown + " has " + problem);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::filesystem::path(path).stem().string();
    // One vertex per distinct position/uv pair.
    std::map<std::pair<int, int>, int> seen;
    // Corners that differ only in their normals share a vertex. A position used with three
    // different texture coordinates becomes three vertices, which surfaceWinding welds again.
    for (const auto& shape : shapes) {
        const auto& idx = shape.mesh.indices;
        for (size_t f = 0; f + 2 < idx.size(); f += 3) {
            int tri[3];
            for (int k = 0; k < 3; ++k) {
                const auto& ix = idx[f + k];
                if (ix.texcoord_index < 0) ++mesh->cornersWithoutUv;
                auto key = std::make_pair(ix.vertex_index, ix.texcoord_index);
                auto it = seen.find(key);
                if (it == seen.end()) {
                    const float* p = &attrib.vertices[3 * static_cast<size_t>(ix.vertex_index)];
                    // Mirroring x flips the sign of a triangle's volume term, and the swapped
                    // corners below flip it back, so a file with positive volume still comes out
                    // Outward. Change one only together with the other.
                    mesh->positions.push_back({-p[0], p[1], p[2]});
                    Vec2 uv{};
                    if (ix.texcoord_index >= 0) {
                        const float* t = &attrib.texcoords[2 * static_cast<size_t>(ix.texcoord_index)];
                        uv = {t[0], t[1]};
                    }
                    mesh->uvs.push_back(uv);
                    it = seen.emplace(key, static_cast<int>(mesh->positions.size()) - 1).first;
                }
                tri[k] = it->second;
            }
            mesh->indices.insert(mesh->indices.end(), {tri[0], tri[2], tri[1]});
        }
    }
    mesh->winding = surfaceWinding(*mesh);
    return mesh;
}

}  // namespace pl
