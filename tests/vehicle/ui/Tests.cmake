# The vehicle package's on-screen driving controls and dashboard.
add_executable(vehicle_ui_tests
  ${CMAKE_CURRENT_LIST_DIR}/MobileDrivingControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DashboardTest.cpp
)
target_link_libraries(vehicle_ui_tests PRIVATE vehicle engine GTest::gtest_main bus_warnings)
gtest_discover_tests(vehicle_ui_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
