target_sources(vehicle PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraClearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChaseCamera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FollowPlayerVehicle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleRaycaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleSettings.cpp
)
