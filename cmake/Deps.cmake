find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Protobuf REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)

# SDL_image and SDL_mixer are loaded at run time when first needed (their codec libraries are most
# of the program's start-up otherwise): the client takes their headers only; tests link them.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf)
pkg_check_modules(SDL2_LATE REQUIRED SDL2_image SDL2_mixer)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
# Test web servers only. Its pkg-config flags carry the defines that fix the library's ABI.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(deps::json INTERFACE IMPORTED)
target_link_libraries(deps::json INTERFACE nlohmann_json::nlohmann_json)
add_library(deps::protobuf INTERFACE IMPORTED)
target_link_libraries(deps::protobuf INTERFACE protobuf::libprotobuf)
# libcurl is loaded at run time by the HTTP client (platform/CurlHttpClient.cpp): headers only.
add_library(deps::curl INTERFACE IMPORTED)
target_include_directories(deps::curl INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(deps::curl INTERFACE ${CMAKE_DL_LIBS})
add_library(deps::crypto INTERFACE IMPORTED)
target_link_libraries(deps::crypto INTERFACE OpenSSL::Crypto OpenSSL::SSL)
add_library(deps::zip INTERFACE IMPORTED)
target_link_libraries(deps::zip INTERFACE PkgConfig::LIBZIP)
add_library(deps::httplib INTERFACE IMPORTED)
target_link_libraries(deps::httplib INTERFACE PkgConfig::HTTPLIB)
add_library(deps::png INTERFACE IMPORTED)
target_link_libraries(deps::png INTERFACE PkgConfig::LIBPNG)
add_library(deps::sdl INTERFACE IMPORTED)
target_link_libraries(deps::sdl INTERFACE PkgConfig::SDL2)
add_library(deps::sdl_late INTERFACE IMPORTED)
target_link_libraries(deps::sdl_late INTERFACE ${SDL2_LATE_LINK_LIBRARIES})  # libraries only, no flags

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
