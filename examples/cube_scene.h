// The demo's scene, shared by cube-demo and the examples: one light with a
// shiny material, and a golden cube of edge 20 about the origin, drawn with
// one polygon and one normal per face. Both draw into the current context in
// the current model-view; neither changes the matrix.
#pragma once

// Enables lighting with light 0 at (30, 20, 60), colour material and a
// specular material of shininess 20.
void SetupLighting();
// The cube from -10 to 10 on each axis, in gold (0.8, 0.6, 0.1).
void DrawCube();
