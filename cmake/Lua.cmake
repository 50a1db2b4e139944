# Lua 5.1 from Debian: headers for every target, the library only for
# executables (the interpreter provides the API to loaded modules).
find_path(LUA51_INCLUDE_DIR lua.h PATHS /usr/include/lua5.1 NO_DEFAULT_PATH REQUIRED)
find_library(LUA51_LIBRARY NAMES lua5.1 REQUIRED)
find_program(LUA51_INTERPRETER NAMES lua5.1 REQUIRED)
add_library(lua_headers INTERFACE)
target_include_directories(lua_headers SYSTEM INTERFACE ${LUA51_INCLUDE_DIR})
