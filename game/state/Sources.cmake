target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataProvider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleItem.cpp
)
