// Script classes of the device module's objects as the core hands them out:
// the device with its texture and material loading, textures, materials,
// the window, and the screen records the window reads and fills.

#include <luabind/luabind.hpp>

#include "script/registration.h"
#include "vexa/device.h"
#include "vexa/window.h"

namespace Vexa::Script {

// Interfaces here get no constructors, so scripts reach them only through objects the engine hands
// out, such as ICore's Get3Device or GetWindow.
luabind::scope RegisterDevice() {
    using namespace luabind;
    // IDevice, I2Device and ITexture2D add no methods; they are registered so that luabind knows
    // the whole chain and can give an I3Device or a 2D texture to scripts with the methods of its
    // bases. RECT, POINT and SIZE are the only classes here with a default constructor, so a
    // script can create one and pass it to a window method.
    return class_<IDevice, IUnknow>("IDevice"),
           class_<I2Device, IDevice>("I2Device"),
           class_<I3Device, I2Device>("I3Device")
               .def("LoadTexture", &I3Device::LoadTexture)
               .def("LoadMaterial", &I3Device::LoadMaterial),
           class_<ITexture, IUnknow>("ITexture")
               .def("Name", &ITexture::Name)
               .def("SaveToFile", &ITexture::SaveToFile),
           class_<ITexture2D, ITexture>("ITexture2D"),
           class_<IMaterial, IUnknow>("IMaterial")
               .def("Name", &IMaterial::Name),
           class_<IWindow, IUnknow>("IWindow")
               .def("Update", &IWindow::Update)
               .def("GetWindowPosition", &IWindow::GetWindowPosition)
               .def("SetWindowPosition", &IWindow::SetWindowPosition)
               .def("SetCapture", &IWindow::SetCapture)
               .def("ReleaseCapture", &IWindow::ReleaseCapture)
               .def("Exit", &IWindow::Exit)
               .def("GetWindowSize", &IWindow::GetWindowSize)
               .def("SaveScreenshot", &IWindow::SaveScreenshot)
               .def("GetFrameCount", &IWindow::GetFrameCount)
               .def("IsRunning", &IWindow::IsRunning),
           class_<tagRECT>("RECT")
               .def(constructor<>())
               .def_readwrite("left", &tagRECT::left)
               .def_readwrite("top", &tagRECT::top)
               .def_readwrite("right", &tagRECT::right)
               .def_readwrite("bottom", &tagRECT::bottom),
           class_<tagPOINT>("POINT")
               .def(constructor<>())
               .def_readwrite("x", &tagPOINT::x)
               .def_readwrite("y", &tagPOINT::y),
           class_<tagSIZE>("SIZE")
               .def(constructor<>())
               .def_readwrite("cx", &tagSIZE::cx)
               .def_readwrite("cy", &tagSIZE::cy);
}

}  // namespace Vexa::Script
