target_sources(bus_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Autopilot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScenarioDriver.cpp
)
