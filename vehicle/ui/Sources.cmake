# On-screen driving controls, dashboard buttons and the speed readout.
target_sources(vehicle PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DashboardButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MobileDrivingControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Speedometer.cpp
)
