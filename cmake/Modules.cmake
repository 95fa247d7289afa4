# The release form of the client: a host program that never updates (engine and platform inside,
# exported to the packages it loads), the update program and the game as modules packed into
# lib/<GAME_BIT>/launcher.zip and lib/<GAME_BIT>/game.zip, and the shipped file list naming both.
# Everything lands in <build>/pkg/. The plain gameclient and the tests stay static.
set(GAME_BIT_DEFAULT 32b)
set(PKG_DIR ${CMAKE_BINARY_DIR}/pkg)
set(PKG_LIB ${PKG_DIR}/lib/${GAME_BIT_DEFAULT})
set(UPD_CORE ${CMAKE_SOURCE_DIR}/src/update/launcher/Digest.cpp
             ${CMAKE_SOURCE_DIR}/src/update/launcher/FileList.cpp
             ${CMAKE_SOURCE_DIR}/src/update/launcher/HostVersion.cpp
             ${CMAKE_SOURCE_DIR}/src/update/launcher/Signature.cpp)

# What a module needs to compile against the layers without taking their code: the layers'
# headers and the shared libraries they use (which the host has loaded already).
add_library(module_deps INTERFACE)
target_include_directories(module_deps INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(module_deps INTERFACE deps::json deps::protobuf deps::curl deps::crypto deps::zip deps::sdl)

# Module code binds its own functions to itself, so a newer package never runs an older copy of
# the same function in the host.
function(game_module name)
  add_library(${name} SHARED ${ARGN})
  target_link_libraries(${name} PRIVATE module_deps)
  target_link_options(${name} PRIVATE "LINKER:-Bsymbolic-functions")
  game_common_options(${name})
  target_precompile_headers(${name} REUSE_FROM platform)
endfunction()

# The host, the list tool, the game library and the launcher module share one build of the list,
# digest, signature and version code; the game library and the launcher module one build of the
# rest of the update program. Compiled as the module needs them (-fno-gnu-unique lets a replaced
# program unload), which changes nothing in a program or a static library.
add_library(update_core OBJECT ${UPD_CORE})
target_link_libraries(update_core PRIVATE platform)
file(GLOB_RECURSE LAUNCHER_MODULE_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/launcher/*.cpp ${CMAKE_SOURCE_DIR}/src/update/launcher/*.cpp)
list(REMOVE_ITEM LAUNCHER_MODULE_SOURCES ${UPD_CORE})
add_library(launcher_objs OBJECT ${LAUNCHER_MODULE_SOURCES})
target_link_libraries(launcher_objs PRIVATE framework)
foreach(t update_core launcher_objs)
  game_common_options(${t})
  target_compile_options(${t} PRIVATE -fno-gnu-unique)
  target_precompile_headers(${t} REUSE_FROM platform)
endforeach()
target_sources(game PRIVATE $<TARGET_OBJECTS:update_core> $<TARGET_OBJECTS:launcher_objs>)

add_executable(gamehost ${CMAKE_SOURCE_DIR}/src/host/gamehost.cpp ${CMAKE_SOURCE_DIR}/src/host/PackageLoader.cpp
               $<TARGET_OBJECTS:update_core>)
# Every object of the two layers goes in, exported, whether the host itself uses it or not.
target_link_options(gamehost PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:engine> $<TARGET_FILE:platform>
                    "LINKER:--no-whole-archive")
target_link_libraries(gamehost PRIVATE engine inputscript ${CMAKE_DL_LIBS})
set_target_properties(gamehost PROPERTIES ENABLE_EXPORTS ON)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/host/gamehost.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  GAME_BUILD_RES_DIR="${CMAKE_BINARY_DIR}/res/" GAME_SOURCE_RES_DIR="${CMAKE_SOURCE_DIR}/res/"
  GAME_SOURCE_DIR="${CMAKE_SOURCE_DIR}/")
game_common_options(gamehost)
target_precompile_headers(gamehost REUSE_FROM platform)

add_executable(updtool ${CMAKE_SOURCE_DIR}/src/host/updtool.cpp $<TARGET_OBJECTS:update_core>)
target_link_libraries(updtool PRIVATE platform)
game_common_options(updtool)
target_precompile_headers(updtool REUSE_FROM platform)

game_module(launcher_module $<TARGET_OBJECTS:update_core> $<TARGET_OBJECTS:launcher_objs>)

# The game: the framework and the client, whole.
game_module(game_module ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_options(game_module PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:game> $<TARGET_FILE:framework>
                    "LINKER:--no-whole-archive")
add_dependencies(game_module game framework)
set_target_properties(game_module PROPERTIES LINK_DEPENDS "$<TARGET_FILE:game>;$<TARGET_FILE:framework>")

# The zip tool (scripts/setup installs it): archives it writes carry the sizes in every header.
find_program(ZIP_PROGRAM zip REQUIRED)
function(pack_module target zip)
  set(stage ${CMAKE_BINARY_DIR}/pkgstage/${target})
  add_custom_command(OUTPUT ${PKG_LIB}/${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage} ${PKG_LIB}
    # Without debug sections: a module runs from an anonymous in-memory file, which no debugger or
    # symbolizer can open, and they made a sanitizer build's game package five times larger.
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:${target}> ${stage}/module.so
    COMMAND ${CMAKE_COMMAND} -E rm -f ${PKG_LIB}/${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${ZIP_PROGRAM} -q -X ${PKG_LIB}/${zip} module.so
    DEPENDS ${target}
    COMMENT "Packing ${zip}")
endfunction()
pack_module(launcher_module launcher.zip)
pack_module(game_module game.zip)
add_custom_command(OUTPUT ${PKG_DIR}/flist.txt
  COMMAND updtool list --root ${PKG_DIR} --out ${PKG_DIR}/flist.txt --app-version 1 --version 1.0
          lib/${GAME_BIT_DEFAULT}/launcher.zip lib/${GAME_BIT_DEFAULT}/game.zip
  DEPENDS updtool ${PKG_LIB}/launcher.zip ${PKG_LIB}/game.zip
  COMMENT "Writing the shipped file list")
# Content for the local test host's update service: the shipped packages and one new file
# under a newer version, so a release start shows a real update before the login scene.
set(UPDSRV ${CMAKE_BINARY_DIR}/updsrv)
add_custom_command(OUTPUT ${UPDSRV}/flist.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${UPDSRV}/lib/${GAME_BIT_DEFAULT} ${UPDSRV}/res
  COMMAND ${CMAKE_COMMAND} -E copy ${PKG_LIB}/launcher.zip ${PKG_LIB}/game.zip ${UPDSRV}/lib/${GAME_BIT_DEFAULT}/
  COMMAND ${CMAKE_COMMAND} -E echo "update 1.1" > ${UPDSRV}/res/update-note.txt
  COMMAND updtool list --root ${UPDSRV} --out ${UPDSRV}/flist.txt --app-version 1 --version 1.1
          lib/${GAME_BIT_DEFAULT}/launcher.zip lib/${GAME_BIT_DEFAULT}/game.zip res/update-note.txt
  DEPENDS updtool ${PKG_LIB}/launcher.zip ${PKG_LIB}/game.zip
  COMMENT "Writing the test host's update content")
add_custom_target(packages ALL DEPENDS ${PKG_DIR}/flist.txt ${UPDSRV}/flist.txt gamehost)

# The test server's services shared with the tests.
if(TARGET testsupport)
  target_link_libraries(testsupport PRIVATE testserver_services)
endif()
if(TARGET unit_update)
  add_dependencies(unit_update packages)
  target_compile_definitions(unit_update PRIVATE GAME_HOST_EXE="$<TARGET_FILE:gamehost>" GAME_PKG_DIR="${PKG_DIR}")
endif()
if(TARGET unit_programs)
  add_dependencies(unit_programs packages gameclient testserver)
  target_compile_definitions(unit_programs PRIVATE GAMECLIENT_EXE="$<TARGET_FILE:gameclient>"
    GAMEHOST_EXE="$<TARGET_FILE:gamehost>" TESTSERVER_EXE="$<TARGET_FILE:testserver>" GAME_PKG_DIR="${PKG_DIR}")
endif()
