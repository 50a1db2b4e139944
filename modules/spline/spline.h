#pragma once
// CSpline (class id 32): a spline of the spline module. It keeps its shape
// and one line mesh (a mesh object of the main module, class id 21, one
// reference) whose arrays it rewrites whenever the shape changes; cooked
// streams the mesh kept for nodes are dropped then, so that the next node
// cooks the new line. Owned by whoever created it (counted).

#include "spline_shape.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/spline.h"

namespace Vexa::Splines {

class CSpline final : public Counted<ISpline> {
public:
    explicit CSpline(ICore* core);
    ~CSpline() override;
    CSpline(const CSpline&) = delete;
    CSpline& operator=(const CSpline&) = delete;

    int ClassID() override;

    // IDataSL
    // A new spline of the same shape (one reference).
    IDataSL* Copy() override;
    const char* Name() override { return m_shape.name.c_str(); }
    void SetLoadFlags(short) override {}
    // Writes the spline file at the file's position; false when the file
    // took fewer bytes.
    bool Save(IFile* file) override;
    // Reads a spline file from the file's position to its end; a file that
    // is refused leaves the spline as it was and answers false.
    bool Load(IFile* file) override;

    // ISpline
    IMesh* GetMesh() override { return m_mesh; }
    int GetKind() override { return m_shape.kind; }
    bool SetKind(int kind) override;
    int GetSegments() override { return m_shape.segments; }
    bool SetSegments(int segments) override;
    float GetWidth() override { return m_shape.width; }
    bool SetWidth(float width) override;
    int GetPointCount() override { return static_cast<int>(m_shape.points.size()); }
    bool GetPoint(int index, Vector3* out) override;
    int AddPoint(const Vector3* point) override;
    void ClearPoints() override;

    const SplineShape& Shape() const { return m_shape; }
    // Takes shape when it is valid (true) and rebuilds the mesh.
    bool SetShape(const SplineShape& shape);

private:
    void RebuildMesh();

    ICore* m_core;            // borrowed
    IMesh* m_mesh = nullptr;  // one reference
    SplineShape m_shape;
};

}  // namespace Vexa::Splines
