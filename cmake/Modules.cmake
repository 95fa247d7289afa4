# The update program's pieces outside the globbed layers: the update service shared by the test
# server and the tests.
if(TARGET testsupport)
  target_sources(testsupport PRIVATE ${CMAKE_SOURCE_DIR}/tools/testserver/UpdateService.cpp)
endif()
