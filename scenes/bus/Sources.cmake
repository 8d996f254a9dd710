# The player buses and the passengers: models, door, seats, boarding paths,
# cameras, lights, exhaust and physics, set up the way the play scene needs them.
target_sources(scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BusFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BusModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PassengerFactory.cpp
)
