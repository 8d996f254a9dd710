# The interface element model, animators and particle emitters.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DragArea.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RectTransform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiInput.cpp
  # Animators and particles live next door in engine/anim.
  ${CMAKE_CURRENT_LIST_DIR}/../anim/Animator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../anim/ParticleEmitter.cpp
)
