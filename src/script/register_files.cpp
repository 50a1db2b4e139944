// Script classes of the file objects (IFile, CFile, CNullFile) and the two
// path globals GetWorkDirectory and ANSItoUTF8.

#include <string>

#include <luabind/luabind.hpp>

#include "io/file.h"
#include "io/null_file.h"
#include "platform/path.h"
#include "script/registration.h"
#include "script/script_held.h"

namespace Vexa::Script {

namespace {

// The platform result is answered as std::string, which luabind hands to the script as a Lua
// string.
std::string GetWorkDirectory() { return Platform::GetWorkDirectory(); }

// nil converts to "".
std::string ANSItoUTF8(const char* text) {
    // The check keeps a null pointer from reaching MultiByteToUTF8.
    return text == nullptr ? std::string() : Platform::MultiByteToUTF8(text);
}

// Overloaded operations need their exact signature picked by hand; binding
// the IFile member keeps luabind's self conversion to a registered class.
using AliasByIndex = const char* (IFile::*)(int);
using AliasByName = const char* (IFile::*)(const char*);
using TextWrite = int (IFile::*)(const char*);
using StringWrite = int (IFile::*)(std::string&);
using LineRead = std::string (IFile::*)();
using LengthRead = int (IFile::*)();

}  // namespace

// For the same method name, luabind chooses the bound form by the script's arguments, not by the
// order of the def calls. The enum constants become fields of the CFile class table, written
// CFile.Read or CFile.End. Origin and Mode values share that one table, so no two of them may have
// the same name.
luabind::scope RegisterFiles() {
    using namespace luabind;
    // IFile binds WriteString and WriteLine only in their text form. CFile also binds WriteLine in
    // its std::string form, so that form exists only on a CFile. CFile binds ReadLine and Length
    // with explicit signatures. CNullFile binds DependencePathName again on its own class, with
    // the IFile member.
    return class_<IFile, IUnknow>("IFile")
               .def("PathName", &IFile::PathName)
               .def("AddDepdendence", &IFile::AddDepdendence)
               // A Lua string only matches the name form, a number only the
               // index form.
               .def("DependenceAlias", static_cast<AliasByName>(&IFile::DependenceAlias))
               .def("DependenceAlias", static_cast<AliasByIndex>(&IFile::DependenceAlias))
               .def("DependenceCount", &IFile::DependenceCount)
               .def("DependencePathName", &IFile::DependencePathName)
               .def("RelativePathName", &IFile::RelativePathName)
               .def("IsEOF", &IFile::IsEOF)
               .def("Pos", &IFile::Pos)
               .def("Length", &IFile::Length)
               .def("ReadByte", &IFile::ReadByte)
               .def("ReadInt32", &IFile::ReadInt32)
               .def("ReadInt16", &IFile::ReadInt16)
               .def("ReadFloat", &IFile::ReadFloat)
               .def("ReadString", &IFile::ReadString)
               .def("ReadLine", &IFile::ReadLine)
               .def("WriteByte", &IFile::WriteByte)
               .def("WriteInt32", &IFile::WriteInt32)
               .def("WriteInt16", &IFile::WriteInt16)
               .def("WriteFloat", &IFile::WriteFloat)
               .def("WriteString", static_cast<TextWrite>(&IFile::WriteString))
               .def("WriteLine", static_cast<TextWrite>(&IFile::WriteLine))
               .def("Seek", &IFile::Seek)
               .def("Flush", &IFile::Flush),
           class_<CNullFile, IFile, ScriptHeld<CNullFile>>("CNullFile")
               .def(constructor<const char*>())
               .def("DependencePathName", &IFile::DependencePathName),
           class_<cFile, IFile, ScriptHeld<cFile>>("CFile")
               .def(constructor<>())
               .def("Open", &cFile::Open)
               .def("ReadLine", static_cast<LineRead>(&IFile::ReadLine))
               .def("WriteLine", static_cast<TextWrite>(&IFile::WriteLine))
               .def("WriteLine", static_cast<StringWrite>(&IFile::WriteLine))
               .def("Close", &cFile::Close)
               .def("Length", static_cast<LengthRead>(&IFile::Length))
               .enum_("constants")[
                   value("Begin", cFile::Origin::Begin),
                   value("Cur", cFile::Origin::Cur),
                   value("End", cFile::Origin::End),
                   value("Create", cFile::Mode::Create),
                   value("Read", cFile::Mode::Read),
                   value("ReadWrite", cFile::Mode::ReadWrite),
                   value("Truncate", cFile::Mode::Truncate)
               ],
           def("GetWorkDirectory", &GetWorkDirectory),
           def("ANSItoUTF8", &ANSItoUTF8);
}

}  // namespace Vexa::Script
