// Values that the script fast paths push are luabind instances like any
// other: C++ reads them back through luabind's casts, by value and by
// pointer, and luabind's own functions accept them.

#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include "support/lua_state.h"
#include "vexa/math/transform.h"
#include "vexa/math/vector2.h"
#include "vexa/math/vector3.h"
#include "vexa/math/vector4.h"

namespace Vexa {
namespace {

TEST(ScriptFastPaths, OperatorResultsCastBackToEngineValues) {
    TestKit::LuaState L;
    ASSERT_EQ(L.Run("v2 = Vec2(1, 2) * 2\n"
                    "v3 = Vec3(1, 2, 3) + Vec3(1)\n"
                    "v4 = Vec4(8) / Vec4(2, 4, 8, 16)\n"
                    "t = Transform()\n"
                    "t:SetPosition(v3 - 1)\n"),
              "");
    const luabind::object globals = luabind::globals(L);
    EXPECT_EQ(luabind::object_cast<Vector2>(globals["v2"]), Vector2(2, 4));
    EXPECT_EQ(luabind::object_cast<Vector3>(globals["v3"]), Vector3(2, 3, 4));
    EXPECT_EQ(luabind::object_cast<Vector4>(globals["v4"]), Vector4(4, 2, 1, 0.5f));

    Vector3* held = luabind::object_cast<Vector3*>(globals["v3"]);
    ASSERT_NE(held, nullptr);
    held->x = 7;  // the script value itself, not a copy
    ASSERT_EQ(L.Run("x = v3.x"), "");
    EXPECT_EQ(L.Global("x"), "7");

    EXPECT_EQ(luabind::object_cast<Transform>(globals["t"]).GetPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(luabind::object_cast_nothrow<Vector2>(globals["v3"])) << "another class";
}

}  // namespace
}  // namespace Vexa
