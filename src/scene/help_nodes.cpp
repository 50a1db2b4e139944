/*
 * Implements the debugging overlays. The box helper watches other nodes by reference and outlines
 * their boxes, and the line helper keeps an ordered list of coloured points and draws them as a
 * polyline. Both culls go through CHelpNode::Cull, which culls the children and then submits the
 * helper to its queue, and both draw only in pass 8 with a plain material and blending off.
 */
#include "scene/help_nodes.h"

#include <algorithm>

#include "scene/bounds/box_tables.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "scene/plain_material.h"
#include "vexa/device.h"
#include "vexa/render.h"

namespace Vexa {

bool CHelpNode::Cull(int stamp) {
    CNodeBase<INode3D>::Cull(stamp);
    m_queue.Submit(this);
    return true;
}

// Boxes ------------------------------------------------------------------------------

CAABBHelpNode::~CAABBHelpNode() { Clear(); }

int CAABBHelpNode::ClassID() { return ClassId::AABBHelpNode; }

void CAABBHelpNode::Clear() {
    std::vector<INode3D*> nodes;
    // Swapping first leaves m_nodes empty before any Release runs.
    nodes.swap(m_nodes);
    for (INode3D* node : nodes)
        if (node != nullptr) node->Release();
}

int CAABBHelpNode::Add(INode3D* node) {
    // The helper itself or a duplicate returns the current size without taking another reference.
    if (node == this || std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end())
        return static_cast<int>(m_nodes.size());
    if (node != nullptr) node->AddRef();
    m_nodes.push_back(node);
    return static_cast<int>(m_nodes.size());
}

void CAABBHelpNode::Remove(INode3D* node) {
    auto first = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (first == m_nodes.end()) return;
    INode3D* found = *first;
    // Empty entries after the match go with it.
    const auto kept = std::remove(first + 1, m_nodes.end(), nullptr);
    m_nodes.erase(kept, m_nodes.end());
    m_nodes.erase(first);
    if (found != nullptr) found->Release();
}

bool CAABBHelpNode::GetAABB(CAABB* out, int flags) {
    if (out == nullptr || m_nodes.empty()) return false;
    // The bounds start inverted at plus and minus 16777215, so the first box found replaces them.
    Vector3 min(16777215.0f, 16777215.0f, 16777215.0f), max(-16777215.0f, -16777215.0f, -16777215.0f);
    CAABB box;
    for (INode3D* node : m_nodes) {
        if (node == nullptr || !node->GetAABB(&box, flags)) continue;
        // Corners are taken after each box's transform, so boxes spanning x 0..1 and 2..3 give a
        // union of 0..3 already in world space, hence the identity passed to Set.
        const Vector3 low = box.GetMinAfterTM(), high = box.GetMaxAfterTM();
        min = Vector3(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
        max = Vector3(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
    }
    const MatriX4 identity;
    return out->Set(&min, &max, &identity);
}

bool CAABBHelpNode::Render(int pass) {
    if (pass != 8) return false;
    I3Device* device = GetDevice();
    if (device == nullptr) return false;
    UsePlainMaterial(device);
    device->SetState(GLCode::Blend, 0);
    device->SetColor(1, 0, 1, 1);
    device->LineWidth(1);
    CAABB box;
    for (INode3D* node : m_nodes) {
        if (node == nullptr || !node->IsVisible()) continue;
        const int flags = node->ClassID() == ClassId::SceneNode ? 2 : 0;
        if (!node->GetAABB(&box, flags)) continue;
        // The corner array is indexed through the face table, drawing six outlined quads per box.
        const Vector3* corners = box.GetCornerData();
        for (const auto& face : BoxTables::kFaces)
            device->DrawQuadOutline(&corners[face[0]], &corners[face[1]], &corners[face[2]], &corners[face[3]]);
    }
    device->SetColor(1, 0, 0, 1);
    device->SetState(GLCode::PolygonOffsetFill, 0);
    device->LineWidth(1);
    return true;
}

// Lines ------------------------------------------------------------------------------

int CLineHelpNode::ClassID() { return ClassId::LineHelpNode; }

int CLineHelpNode::Add(const Vector3* position, float width, const Vector4* colour) {
    if (position == nullptr) return -1;
    for (std::size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i].position == *position) return static_cast<int>(i);
    LinePoint point;
    point.position = *position;
    point.width = width;
    // Without a colour, the point keeps the default Vector4.
    if (colour != nullptr) point.colour = *colour;
    m_points.push_back(point);
    return static_cast<int>(m_points.size() - 1);
}

bool CLineHelpNode::Set(int index, const Vector3* position, float width, const Vector4* colour) {
    if (index < 0 || index >= static_cast<int>(m_points.size()) || position == nullptr || colour == nullptr)
        return false;
    m_points[static_cast<std::size_t>(index)] = LinePoint{*position, width, *colour};
    return true;
}

void CLineHelpNode::Remove(const Vector3* position) {
    if (position == nullptr) return;
    m_points.erase(std::remove_if(m_points.begin(), m_points.end(),
                                  [position](const LinePoint& point) { return point.position == *position; }),
                   m_points.end());
}

bool CLineHelpNode::Render(int pass) {
    if (pass != 8) return false;
    I3Device* device = GetDevice();
    if (device == nullptr) return false;
    UsePlainMaterial(device);
    device->SetState(GLCode::Blend, 0);
    device->LineWidth(2);
    // n points give n - 1 segments, each drawn with its starting point's colour and marker; a
    // single point draws nothing.
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        const LinePoint &point = m_points[i], &next = m_points[i + 1];
        device->SetColorV(&point.colour);
        device->DrawMarker(&point.position, point.width, 32, 16);
        device->DrawLine2(&point.position, &point.colour, &next.position, &next.colour);
    }
    device->LineWidth(1);
    return true;
}

}  // namespace Vexa
