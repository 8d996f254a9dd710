target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BoxCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeightfieldCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SphereCollider.cpp
)
