/*
 * Keeps a square grid of heights in one array, row by row along Z, and answers height queries or
 * turns it into a mesh. The grid's first corner lies at the object's position. SetGrid and
 * SetHeights keep at least 2 x 2 samples, which the cell lookup relies on, and the setters bump
 * version_ with each accepted change.
 */
#include "engine/render/Terrain.h"

#include "engine/Transform.h"
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Terrain::SetGrid(int resolution, const Vec2& sizeMetres)
{
    resolution_ = std::max(2, resolution);
    size_ = glm::max(sizeMetres, Vec2(0.001f));
    heights_.assign(static_cast<size_t>(resolution_) * resolution_, 0.0f);
    ++version_;
}

bool Terrain::SetHeights(int resolution, const Vec2& sizeMetres, std::vector<float> heights)
{
    // A rejected grid leaves the old heights, size and version as they were.
    if (resolution < 2 || heights.size() != static_cast<size_t>(resolution) * resolution)
        return false;
    resolution_ = resolution;
    size_ = glm::max(sizeMetres, Vec2(0.001f));
    heights_ = std::move(heights);
    ++version_;
    return true;
}

void Terrain::SetHeight(int ix, int iz, float height)
{
    if (ix < 0 || iz < 0 || ix >= resolution_ || iz >= resolution_)
        return;
    heights_[static_cast<size_t>(iz) * resolution_ + ix] = height;
    ++version_;
}

float Terrain::Height(int ix, int iz) const
{
    ix = std::clamp(ix, 0, resolution_ - 1);
    iz = std::clamp(iz, 0, resolution_ - 1);
    return heights_[static_cast<size_t>(iz) * resolution_ + ix];
}

// Blends the four samples round the point, first along X, then along Z; points outside take the
// border height. Size 100 with 51 samples puts an x 33 from the origin at gx = 16.5, halfway
// between columns 16 and 17.
float Terrain::SampleHeight(float worldX, float worldZ) const
{
    Vec3 origin = GetTransform().Position();
    const float cells = static_cast<float>(resolution_ - 1);
    float gx = std::clamp((worldX - origin.x) / size_.x * cells, 0.0f, cells);
    float gz = std::clamp((worldZ - origin.z) / size_.y * cells, 0.0f, cells);
    // NaN passes through clamp and must be caught before the casts to int.
    if (std::isnan(gx) || std::isnan(gz))
        return origin.y;
    // On the far edge gx equals cells; stepping back one column gives fx = 1 and keeps x0 + 1
    // inside the grid.
    int x0 = std::min(static_cast<int>(gx), resolution_ - 2);
    int z0 = std::min(static_cast<int>(gz), resolution_ - 2);
    float fx = gx - static_cast<float>(x0);
    float fz = gz - static_cast<float>(z0);
    float h00 = Height(x0, z0), h10 = Height(x0 + 1, z0);
    float h01 = Height(x0, z0 + 1), h11 = Height(x0 + 1, z0 + 1);
    float near = h00 + (h10 - h00) * fx;
    float far = h01 + (h11 - h01) * fx;
    return origin.y + near + (far - near) * fz;
}

std::shared_ptr<const Mesh> Terrain::BuildMesh() const
{
    MeshBuilder b;
    b.AddHeightGrid(heights_, resolution_, resolution_, size_);
    return b.Build();
}

} // namespace engine
