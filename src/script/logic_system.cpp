#include "script/logic_system.h"

#include <cmath>

#include <lua.hpp>

#include <vector>

#include <luabind/luabind.hpp>

#include "core/frustum_hooks.h"
#include "io/file.h"
#include "io/my_archive.h"
#include "scene/node_factory.h"
#include "script/callback_adapters.h"
#include "script/lua_table.h"
#include "script/script_module.h"
#include "script/script_reference.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/node.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

namespace {

int CreateFile(CLogicSystem&, IUnknow** out, void*) {
    *out = new cFile();
    return 0;
}

// A package holder on files by path (kind 3), the archive scripts get by id.
int CreateArchiveObject(CLogicSystem& system, IUnknow** out, void*) {
    *out = new CMyArchive(system.GetCore(), 3, "", "");
    return 0;
}

int CreateLuaTable(CLogicSystem&, IUnknow** out, void* arg) {
    IUnknow* table = Script::CLuaTable::ForGlobal(static_cast<const char*>(arg));
    if (table == nullptr) return -1;
    *out = table;
    return 0;
}

template <class Adapter>
int CreateAdapter(CLogicSystem&, IUnknow** out, void*) {
    *out = new Adapter();
    return 0;
}

// Helper, ghost and decal nodes, made by the node factory's second table;
// -1 while that table has no row for the id.
template <int kClassId>
int CreateLogicNode(CLogicSystem& system, IUnknow** out, void*) {
    IUnknow* node = CNodeFactory::CreateLogicNode(system.GetCore(), kClassId);
    if (node == nullptr) return -1;
    *out = node;
    return 0;
}

int AnswerItself(CLogicSystem& system, IUnknow** out, void*) {
    system.AddRef();
    *out = &system;
    return 0;
}

// One row per class the logic system creates.
const std::vector<CLogicSystem::Entry>& LogicClasses() {
    static const std::vector<CLogicSystem::Entry> table = {
        {ClassId::File, &CreateFile},
        {ClassId::AABBHelpNode, &CreateLogicNode<ClassId::AABBHelpNode>},
        {ClassId::LineHelpNode, &CreateLogicNode<ClassId::LineHelpNode>},
        {ClassId::DecalNode, &CreateLogicNode<ClassId::DecalNode>},
        {ClassId::AABBGhostNode, &CreateLogicNode<ClassId::AABBGhostNode>},
        {ClassId::LuaTable, &CreateLuaTable},
        {ClassId::LogicSystem, &AnswerItself},
        {ClassId::LuaAnimationCallback, &CreateAdapter<Script::CLuaAnimationCallback>},
        {ClassId::LuaCallbackNodeCBE, &CreateAdapter<Script::CLuaCallbackNodeCBE>},
        {ClassId::MyArchive, &CreateArchiveObject},
        {ClassId::LuaCallbackBoneCBE, &CreateAdapter<Script::CLuaCallbackBoneCBE>},
        {ClassId::LuaParticleCallback, &CreateAdapter<Script::CLuaParticleCallback>},
        {ClassId::LuaRigidBodyCallback, &CreateAdapter<Script::CLuaRigidBodyCallback>},
        {ClassId::LuaFootpointActor, &CreateAdapter<Script::CLuaFootpointActor>},
    };
    return table;
}

// Asks the core's factory manager; the object (one reference) or null.
IUnknow* Create(ICore* core, int classId, void* arg, int* result = nullptr) {
    IUnknow* out = nullptr;
    IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr;
    const int code = manager != nullptr ? manager->Query(&out, classId, arg) : -1;
    if (result != nullptr) *result = code;
    return out;
}


}  // namespace

CLogicSystem::CLogicSystem(ICore* core) : m_core(core) {
    Script::ScriptModule::Instance().SetLogicSystem(this);
    if (m_core != nullptr) {
        m_core->HoldObject(this);
        m_companion = Create(m_core, ClassId::LogicCompanion, nullptr);
        AddFrustumHooks(m_core);
    }
}

CLogicSystem::~CLogicSystem() {
    Script::ScriptModule& module = Script::ScriptModule::Instance();
    module.ClearErrorHandler();
    m_callbacks.clear();
    SafeRelease(m_sceneObject);
    SafeRelease(m_companion);
    if (module.GetLogicSystem() == this) module.SetLogicSystem(nullptr);
}

int CLogicSystem::ClassID() { return ClassId::LogicSystem; }

int CLogicSystem::Query(IUnknow** out, int classId, void* arg) {
    if (out == nullptr) return -1;
    for (const Entry& entry : LogicClasses())
        if (entry.classId == classId) return entry.create(*this, out, arg);
    return -1;
}

void CLogicSystem::DropScriptReferences() { m_callbacks.clear(); }

int CLogicSystem::AddInputCallback(int type, const luabind::object& function) {
    if (type > 100) return -1;
    m_callbacks[type].push_back(Script::KeepOnMainThread(function));
    return 0;
}

template <class... Args>
int CLogicSystem::Dispatch(int type, const Args&... args) {
    auto found = m_callbacks.find(type);
    if (found == m_callbacks.end() || found->second.empty()) return -1;
    // A callback may end the engine (Shutdown): stay alive until the loop ends.
    AddRef();
    const std::vector<luabind::object>& callbacks = found->second;
    lua_State* L = callbacks.front().interpreter();
    // The argument is made once for every callback; no argument for the
    // plain event.
    luabind::object argument;
    if constexpr (sizeof...(Args) != 0) argument = luabind::object(L, args...);
    const int nargs = sizeof...(Args) == 0 ? 0 : 1;
    // Callbacks registered by a callback are not called for this event.
    const std::size_t count = callbacks.size();
    int result = -1;
    for (std::size_t i = 0; i < count; ++i) {
        callbacks[i].push(L);
        if (nargs != 0) argument.push(L);
        if (Script::CallWithHandler(L, nargs, 1) != 0) {
            lua_pop(L, 1);  // the error, which the error handler has seen
            continue;
        }
        if (lua_type(L, -1) == LUA_TNUMBER && lua_tointeger(L, -1) == 0) result = 0;
        lua_pop(L, 1);
    }
    Release();
    return result;
}

// A null record reaches the script as nil.
int CLogicSystem::OnCursorEvent(MouseCursorArg* arg) { return Dispatch(InputEventType::Cursor, arg); }
int CLogicSystem::OnWheelEvent(MouseWheelArg* arg) { return Dispatch(InputEventType::Wheel, arg); }
int CLogicSystem::OnMotionEvent(MouseMotionArg* arg) { return Dispatch(InputEventType::Motion, arg); }
int CLogicSystem::OnButtonEvent1(MouseButtonArg* arg) { return Dispatch(InputEventType::Button1, arg); }
int CLogicSystem::OnKeyEvent1(KeyCharArg* arg) { return Dispatch(InputEventType::Key, arg); }
int CLogicSystem::OnKeyEvent2(KeyCharArg* arg) { return Dispatch(InputEventType::Key, arg); }
int CLogicSystem::OnButtonEvent3(MouseButtonArg* arg) { return Dispatch(InputEventType::Button3, arg); }
int CLogicSystem::OnButtonEvent4(MouseButtonArg* arg) { return Dispatch(InputEventType::Button4, arg); }
int CLogicSystem::OnResizeEvent(WindowResizeArg* arg) { return Dispatch(InputEventType::Resize, arg); }
int CLogicSystem::OnIntegerEvent(int value) { return Dispatch(InputEventType::Integer, value); }
int CLogicSystem::OnPlainEvent() { return Dispatch(InputEventType::Plain); }

namespace {

INode3D* SceneObjectNode(IUnknow* object) {
    auto* scene = dynamic_cast<ISceneObject*>(object);
    return scene != nullptr ? scene->GetNode() : nullptr;
}

}  // namespace

int CLogicSystem::SetSceneObject(IUnknow* object) {
    if (object != nullptr) object->AddRef();
    if (m_sceneObject != nullptr) {
        // The node leaves scene root 0 with the reference it was given there.
        if (INode3D* node = SceneObjectNode(m_sceneObject)) {
            node->SetParent(nullptr);
            node->Release();
        }
        SafeRelease(m_sceneObject);
    }
    // Every factory hears that the scene object changed.
    if (IFactoryManager* manager = m_core != nullptr ? m_core->GetFactoryManager() : nullptr)
        manager->Query(nullptr, ClassId::SceneObjectNotice, nullptr);
    m_sceneObject = object;
    if (INode3D* node = SceneObjectNode(object)) {
        node->AddRef();
        node->SetParent(m_core != nullptr ? m_core->GetRoot(0) : nullptr);
    }
    return 0;
}

IPackage* CLogicSystem::CreatePackage(int mode, const char* name, const char* password) {
    PackageRequest request{mode, name != nullptr ? name : "", password != nullptr ? password : ""};
    int code = -1;
    IUnknow* package = Create(m_core, ClassId::Package, &request, &code);
    if (code != 0) {
        if (package != nullptr) package->Release();
        return nullptr;
    }
    return AdoptAs<IPackage>(package);
}

IUnknow* CLogicSystem::CreateClass(int classId) { return CreateResource(classId, nullptr); }

namespace {

// Classes whose creation argument is a record of another kind (or that make
// no object at all): a resource request handed to their factory would be
// read as that record, the core's address or a text.
bool TakesOtherArgument(int classId) {
    switch (classId) {
    case ClassId::Package:
    case ClassId::XMLDocument:
    case ClassId::TerrainRenderer:
    case ClassId::Device:
    case ClassId::GeometryObject:
    case ClassId::LuaTable:
    case ClassId::M2Archive:
    case ClassId::PhysicsScene:
    case ClassId::SceneObjectNotice:
        return true;
    default:
        return false;
    }
}

}  // namespace

IUnknow* CLogicSystem::CreateResource(int classId, LuaQueryResourceArg* query) {
    if (query == nullptr) return Create(m_core, classId, nullptr);
    // A script's query for one of those classes is a wrong argument: nil.
    if (TakesOtherArgument(classId)) return nullptr;
    ResourceRequest request;
    request.name = query->sName.c_str();
    return Create(m_core, classId, &request);
}

IM2Archive* CLogicSystem::CreateArchive(const char* name) {
    OpenRequest request;
    request.mode = 2;
    request.text = name;
    return AdoptAs<IM2Archive>(Create(m_core, ClassId::M2Archive, &request));
}

I3Device* CLogicSystem::Device() const { return m_core != nullptr ? m_core->Get3Device() : nullptr; }

MatriX4 CLogicSystem::GetCurrentMatrix(int which) {
    static constexpr int kCodes[] = {DeviceMatrix::Projection, DeviceMatrix::ModelView,
                                     DeviceMatrix::WindowToNormalized};
    MatriX4 m;
    I3Device* device = Device();
    if (device != nullptr && which >= 0 && which <= 2) device->GetMatrix(kCodes[which], &m);
    return m;
}

namespace {

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void CLogicSystem::GetRayDir(Vector3* nearPoint, Vector3* farPoint, Vector3* screen) {
    // A screen point that is no finite number has no ray: the outputs stay.
    if (screen == nullptr || !std::isfinite(screen->x) || !std::isfinite(screen->y)) return;
    I3Device* device = Device();
    MatriX4 window, view, projection;
    if (device != nullptr) {
        device->GetMatrix(DeviceMatrix::WindowToNormalized, &window);
        device->GetMatrix(DeviceMatrix::ModelView, &view);
        device->GetMatrix(DeviceMatrix::Projection, &projection);
    }
    // A singular camera matrix leaves the identity in place (so does one
    // with a NaN or an infinity in it).
    MatriX4 unproject;
    Inverse(&unproject, projection * view);
    const Vector3 nearScreen{screen->x, screen->y, -1.0f};
    const Vector3 farScreen{screen->x, screen->y, 1.0f};
    const Vector3 nearWorld = TransformCoord(TransformCoord(nearScreen, window), unproject);
    const Vector3 farWorld = TransformCoord(TransformCoord(farScreen, window), unproject);
    // A camera that maps the point to infinity (w = 0) or a window matrix
    // gone wrong gives no ray either, rather than NaN coordinates.
    if (!IsFinite(nearWorld) || !IsFinite(farWorld)) return;
    if (nearPoint != nullptr) *nearPoint = nearWorld;
    if (farPoint != nullptr) *farPoint = farWorld;
    // The device's pick query takes whole pixels: points beyond the int
    // range are off any window.
    constexpr float kPixelLimit = 2147483520.0f;  // the largest float below 2^31
    if (device != nullptr && std::fabs(screen->x) <= kPixelLimit && std::fabs(screen->y) <= kPixelLimit) {
        int first = 0;
        int second = 0;
        device->ScreenQuery(static_cast<int>(screen->x), static_cast<int>(screen->y), &first, &second);
    }
}

}  // namespace Vexa
