add_executable(physics_tests
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsBodyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriggerTest.cpp
)
target_link_libraries(physics_tests PRIVATE engine GTest::gtest_main bus_warnings)
gtest_discover_tests(physics_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
