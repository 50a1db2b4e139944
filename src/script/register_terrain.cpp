// Script classes of terrain data: LTerrain (the record, opaque to scripts;
// scripts hand it on, for example to the physics module), ITerrain with
// Handle and GetMesh and our additions to make and edit height fields
// (MakeFlat, SetHeights, GetSample, GetNormal, GetSize, GetBorder), and
// CTerrain, which scripts construct and own (collection releases the
// script's reference; an engine part that took its own keeps the terrain).

#include <luabind/luabind.hpp>

#include <cstdint>
#include <vector>

#include "geometry/terrain.h"
#include "script/registration.h"
#include "script/script_held.h"
#include "vexa/mesh.h"

namespace Vexa::Script {

namespace {

// The largest record scripts make: N x N samples of 4 bytes each.
constexpr int kMaxScriptSize = 2048;

// The methods below take their terrain by reference: luabind refuses a nil
// self for a reference, where a pointer would reach them as null.

// Gives the terrain a flat record of size x size samples at height and
// builds its mesh; false, changing nothing, for a size and border that make
// no mesh (border at least 1, 1 to 256 vertices per side).
bool MakeFlat(ITerrain& terrain, const char* name, int size, int border, float height) {
    const int64_t inner = int64_t(size) - 2 * int64_t(border);
    if (border < 1 || inner < 1 || inner > CTerrain::kMaxInnerSize || size > kMaxScriptSize) return false;
    const LTerrain record = LTerrain::Flat(name, size, border, height);
    terrain.Set(&record);
    return terrain.GetMesh() != nullptr;
}

// Writes a block of width x height samples at (x, y) from the numbers of
// values, row by row, and updates the mesh. False, writing nothing, when
// the block is empty, values holds fewer numbers than the block, or the
// block reaches outside the grid.
bool SetHeights(ITerrain& terrain, int x, int y, int width, int height, const luabind::object& values) {
    const LTerrain* record = terrain.Handle();
    const int64_t n = record != nullptr ? record->size : 0;
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > n || int64_t(y) + height > n ||
        luabind::type(values) != LUA_TTABLE)
        return false;
    std::vector<float> samples(size_t(width) * size_t(height));
    for (size_t i = 0; i < samples.size(); ++i) {
        luabind::object value = values[i + 1];
        if (luabind::type(value) != LUA_TNUMBER) return false;
        samples[i] = luabind::object_cast<float>(value);
    }
    terrain.SetHeights(x, y, width, height, samples.data());
    return true;
}

// Sample (x, y) of the record; nil outside the grid.
luabind::object GetSample(ITerrain& terrain, int x, int y, lua_State* L) {
    const LTerrain* record = terrain.Handle();
    if (record == nullptr || x < 0 || y < 0 || x >= record->size || y >= record->size ||
        record->heights.size() != size_t(record->size) * size_t(record->size))
        return luabind::object();
    return luabind::object(L, record->heights[size_t(y) * size_t(record->size) + size_t(x)]);
}

Vector3 GetNormal(ITerrain& terrain, int x, int y) {
    Vector3 normal;
    terrain.GetNormal(&normal, x, y);
    return normal;
}

int GetSize(ITerrain& terrain) { return terrain.Handle() != nullptr ? terrain.Handle()->size : 0; }
int GetBorder(ITerrain& terrain) { return terrain.Handle() != nullptr ? terrain.Handle()->border : 0; }

}  // namespace

luabind::scope RegisterTerrain() {
    using namespace luabind;
    return class_<LTerrain>("LTerrain"),
           class_<ITerrain, IDataSL>("ITerrain")
               .def("Handle", &ITerrain::Handle)
               .def("GetMesh", &ITerrain::GetMesh)
               .def("MakeFlat", &MakeFlat)
               .def("SetHeights", &SetHeights)
               .def("GetSample", &GetSample)
               .def("GetNormal", &GetNormal)
               .def("GetSize", &GetSize)
               .def("GetBorder", &GetBorder),
           class_<CTerrain, ITerrain, ScriptHeld<CTerrain>>("CTerrain")
               .def(constructor<>());
}

}  // namespace Vexa::Script
