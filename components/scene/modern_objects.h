// What the modern scene pass keeps in a view's context between frames: the
// scene block's buffer and its latest contents, the axes' vertex array,
// buffer and program, and the lit-mesh programs (flat and smooth). Made on
// the first frame that needs each, dropped with the context
// (TOGLScene::ForgetSceneObjects): they go with it. A program that failed to
// build is not tried again in that context. Includes no GL header.
#pragma once

#include <memory>

#include "components/scene/mesh_program.h"
#include "components/scene/scene_block.h"
#include "platform/export.h"

// The modern pass's objects in one context (see the file's description).
struct OGLVIEW_API TModernObjects {
  bool probed = false;           // es and usable are read from the context
  bool es = false;               // the context is OpenGL ES
  bool usable = false;           // it has what the pass needs: GL 3.1 or ES 3.0 (uniform buffers, vertex arrays)
  unsigned blockBuffer = 0;      // the uniform buffer behind binding point 0
  TOGLSceneBlock block;          // what the block holds now
  unsigned axesArray = 0;        // the axes' vertex array
  unsigned axesBuffer = 0;       // their vertices
  unsigned axesProgram = 0;      // their program
  bool axesFailed = false;       // the axes' program did not build
  TOGLMeshProgram mesh[2];       // the lit-mesh program: [0] smooth, [1] flat
  bool meshFailed[2] = {false, false};  // as axesFailed, for mesh
};
