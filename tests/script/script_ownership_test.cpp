// Counted objects that scripts construct: the script value owns one
// reference, engine references keep the object alive after collection, and
// a script's own Release cannot free it under the script.

#include <gtest/gtest.h>

#include <string>

#include <luabind/luabind.hpp>

#include "io/file.h"
#include "support/lua_state.h"

namespace Vexa {
namespace {

int CountOf(IUnknow* object) {
    const int count = object->AddRef() - 1;
    object->Release();
    return count;
}

TEST(ScriptOwnership, EngineReferenceOutlivesTheScriptValue) {
    TestKit::LuaState L;
    ASSERT_EQ(L.Run("file = CFile()"), "");
    cFile* file = luabind::object_cast<cFile*>(luabind::globals(L)["file"]);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CountOf(file), 1);
    file->AddRef();  // an engine part keeps it
    ASSERT_EQ(L.Run("file = nil\ncollectgarbage('collect')"), "");
    EXPECT_EQ(CountOf(file), 1);
    EXPECT_EQ(file->Release(), 0);
}

TEST(ScriptOwnership, ScriptReleaseCannotTakeTheValuesReference) {
    TestKit::LuaState L;
    const std::string error = L.Run("local f = CFile()\nf:Release()");
    EXPECT_NE(error.find("Release of an object the script constructed"), std::string::npos) << error;
    ASSERT_EQ(L.Run("local f = CNullFile('x')\n"
                    "assert(f:AddRef() == 2)\n"
                    "assert(f:Release() == 1)\n"
                    "assert(f:WriteInt32(5) == 4 and f:Pos() == 4, 'still usable')\n"
                    "collectgarbage('collect')\n"),
              "");
}

TEST(ScriptOwnership, ObjectsFromCreatingOperationsAreReleasedByTheScript) {
    TestKit::LuaState L;
    cFile* made = new cFile();
    luabind::globals(L)["made"] = static_cast<IUnknow*>(made);
    ASSERT_EQ(L.Run("assert(made:Release() == 0)\nmade = nil\ncollectgarbage('collect')"), "");
}

}  // namespace
}  // namespace Vexa
