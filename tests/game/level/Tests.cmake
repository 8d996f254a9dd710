# The play scene's rules, played on the real "GamePlay" scene headless.
add_executable(play_rules_tests
  ${CMAKE_CURRENT_LIST_DIR}/BusStopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelEndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelSetUpTest.cpp
)
target_link_libraries(play_rules_tests PRIVATE bus_app GTest::gtest_main bus_warnings)
gtest_discover_tests(play_rules_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
