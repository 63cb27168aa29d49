// The OpenGL ES 3 declarations that GPU objects name in their interfaces (GLuint and
// friends), plus the two format constants of the BGRA extensions we use when present.
#pragma once

#include <GLES3/gl3.h>

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_BGRA8_EXT
#define GL_BGRA8_EXT 0x93A1
#endif
