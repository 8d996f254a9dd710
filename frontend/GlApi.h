#pragma once
// The one place that picks the OpenGL headers. Desktop builds link Mesa's
// libGL and call the 3.3 core entry points directly; an Android build links
// GLESv3, whose functions and enums the renderer restricts itself to.
#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL_opengl.h>
#endif
