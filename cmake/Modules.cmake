# The update program's pieces outside the globbed layers: the update service shared by the test
# server and the tests.
if(NOT TARGET PkgConfig::UPD_HTTPLIB)
  pkg_check_modules(UPD_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(TARGET testsupport)
  target_sources(testsupport PRIVATE ${CMAKE_SOURCE_DIR}/tools/testserver/UpdateService.cpp)
  target_link_libraries(testsupport PUBLIC PkgConfig::UPD_HTTPLIB)
endif()
