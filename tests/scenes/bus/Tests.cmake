# The bus and passenger factories. The suite drives the play scene's bus and
# passenger behaviours, so it waits until the game library builds them.
get_target_property(busGameSources game SOURCES)
if(busGameSources MATCHES "Gameplay\\.cpp")
  add_executable(bus_factory_tests ${CMAKE_CURRENT_LIST_DIR}/BusFactoryTest.cpp)
  target_link_libraries(bus_factory_tests PRIVATE scenes GTest::gtest_main bus_warnings)
  gtest_discover_tests(bus_factory_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
