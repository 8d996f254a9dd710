target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ArrowFollow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gameplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Horn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PassengerMove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleExhaust.cpp
)
