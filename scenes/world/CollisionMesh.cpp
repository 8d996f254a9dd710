/*
 * Joins meshes into one triangle list, shifting each mesh's indices past the vertices already held
 * before adding them.
 */
#include "scenes/world/CollisionMesh.h"

namespace world {

void CollisionMesh::Append(const engine::Mesh& mesh)
{
    const uint32_t base = static_cast<uint32_t>(Vertices.size());
    Vertices.insert(Vertices.end(), mesh.Positions().begin(), mesh.Positions().end());
    for (uint32_t i : mesh.Indices())
        Indices.push_back(base + i);
}

} // namespace world
