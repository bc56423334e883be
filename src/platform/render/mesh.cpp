#include "platform/render/mesh.h"

#include <filesystem>
#include <map>
#include <tiny_obj_loader.h>
#include <tuple>

#include "platform/core/log.h"

namespace pl {

MeshRef Mesh::quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 2, 1, 0, 3, 2};
    m->isQuad = true;
    return m;
}

MeshRef loadObjMesh(const std::string& path) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    const std::string base = std::filesystem::path(path).parent_path().string();
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(),
                          base.empty() ? nullptr : base.c_str(), true) ||
        shapes.empty()) {
        Log::error("model not readable: " + path + (err.empty() ? "" : " (" + err + ")"));
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::filesystem::path(path).stem().string();
    // One vertex per distinct position/uv pair.
    std::map<std::pair<int, int>, int> seen;
    for (const auto& shape : shapes) {
        const auto& idx = shape.mesh.indices;
        for (size_t f = 0; f + 2 < idx.size(); f += 3) {
            int tri[3];
            for (int k = 0; k < 3; ++k) {
                const auto& ix = idx[f + k];
                auto key = std::make_pair(ix.vertex_index, ix.texcoord_index);
                auto it = seen.find(key);
                if (it == seen.end()) {
                    const float* p = &attrib.vertices[3 * static_cast<size_t>(ix.vertex_index)];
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
    return mesh;
}

}  // namespace pl
