# luabind, compiled from Debian's source package against Lua 5.1 (Debian's
# binary targets Lua 5.2). scripts/bootstrap fetches the source into a cache
# folder outside the repository.
if(DEFINED ENV{VEXA_CACHE})
  set(_vexa_cache $ENV{VEXA_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_vexa_cache $ENV{XDG_CACHE_HOME}/vexa)
else()
  set(_vexa_cache $ENV{HOME}/.cache/vexa)
endif()
set(VEXA_LUABIND_SOURCE_DIR ${_vexa_cache}/luabind CACHE PATH "luabind source package")
if(NOT EXISTS ${VEXA_LUABIND_SOURCE_DIR}/src/class.cpp)
  message(FATAL_ERROR "luabind source not found in ${VEXA_LUABIND_SOURCE_DIR}: run scripts/bootstrap")
endif()
file(GLOB _luabind_sources ${VEXA_LUABIND_SOURCE_DIR}/src/*.cpp)
add_library(vexa_luabind STATIC ${_luabind_sources})
# The headers installed by libluabind-dev (/usr/include/luabind) match the source.
target_compile_definitions(vexa_luabind PUBLIC
  LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS LUABIND_MAX_ARITY=8)
target_compile_options(vexa_luabind PRIVATE -w)
target_link_libraries(vexa_luabind PUBLIC lua_headers)
