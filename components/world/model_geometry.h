// Geometry helpers the model loaders share: normals for primitives whose
// file has none, and the checks every loaded primitive passes. Internal to
// the loaders.
//
// Needs the C++ library only.
#pragma once

#include <string>

#include "components/world/model.h"
#include "components/world/model_source.h"
#include "platform/export.h"

// Sets each vertex's normal to the normalised sum of the normals of the
// triangles using it, weighted by their area (smooth shading across shared
// vertices). A vertex of no triangle, or only of degenerate ones, gets 0, 0, 1.
OGLVIEW_API void ComputeSmoothNormals(TModelPrimitive& primitive);

// Gives every triangle vertices of its own, with its face normal (flat
// shading). Reserves the bytes it adds from the source's budget first,
// naming the primitive as what.
OGLVIEW_API void MakeFlatNormals(TModelPrimitive& primitive, TModelSource& source, const std::string& what);

// Normalises the primitive's normals; raises through source (naming what)
// when a position or normal is infinite or NaN, or an index is out of range.
OGLVIEW_API void CheckPrimitive(TModelPrimitive& primitive, const TModelSource& source, const std::string& what);
