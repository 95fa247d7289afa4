include(CheckLinkerFlag)
# lld links the large sanitizer programs several times faster than the default linker.
check_linker_flag(CXX -fuse-ld=lld GAME_HAVE_LLD)

function(game_common_options target)
  get_target_property(kind ${target} TYPE)
  if(GAME_HAVE_LLD AND (kind STREQUAL "EXECUTABLE" OR kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY"))
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
  if(kind STREQUAL "EXECUTABLE")
    # Executables compile with -fPIC like the libraries so that all share one precompiled header.
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
  # GCC 12 at -O3 reports false overflows, overlaps and out-of-bounds copies inside its inlined
  # std::string code (`"literal" + std::string`, string arrays); the sanitizer and debug builds
  # keep these warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-stringop-overflow -Wno-array-bounds -Wno-restrict>)
  endif()
  if(GAME_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # Tracking each variable's location through the optimiser was a quarter of this build's
      # compile time; the reports' stacks come from the line tables, which stay whole.
      target_compile_options(${target} PRIVATE -fno-var-tracking-assignments)
    endif()
  endif()
endfunction()

# A static library from every .cpp below `dir`, headers included as "<layer>/File.h" from src/.
function(game_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  game_common_options(${name})
  if(name STREQUAL "platform")
    # The two heavy headers almost every unit reads; other targets reuse this precompiled header.
    target_precompile_headers(${name} PRIVATE <nlohmann/json.hpp> <string> <vector> <functional>
                              <memory> <map> <unordered_map>)
  else()
    target_precompile_headers(${name} REUSE_FROM platform)
  endif()
endfunction()
