// Geometry helpers the model loaders share: normals for primitives whose
// file has none, and the checks every loaded primitive passes (made by
// CheckPrimitive, or by a loader block by block while it copies the arrays,
// so that they are not read a second time). Internal to the loaders.
//
// Needs the C++ library only.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What a loader found while copying a primitive's arrays. An array it marks
// examined is not read again by CheckPrimitive, which still raises its
// errors in its own order.
struct OGLVIEW_API TExaminedArrays {
  bool positions = false, normals = false, texcoords = false;  // examined by FiniteValues / FiniteUnitNormals
  bool positions_finite = true, normals_finite = true, texcoords_finite = true;  // what those returned
  bool indices = false;            // examined against the vertex count
  bool indices_in_range = true;    // each index less than the vertex count, when examined
};

// True when none of the count values is infinite or NaN.
OGLVIEW_API bool FiniteValues(const float* values, size_t count);

// True when each of the count indices is less than vertices.
OGLVIEW_API bool IndicesBelow(const uint32_t* indices, size_t count, size_t vertices);

// For count / 3 normals (x, y, z each): true when none is infinite or NaN,
// and then each not of unit length is normalised as CheckPrimitive would
// (when false they are left as they are: the primitive is refused).
OGLVIEW_API bool FiniteUnitNormals(float* normals, size_t count);

// Normalises the primitive's normals; raises through source (naming what)
// when a position or normal is infinite or NaN, or an index is out of range.
// The arrays examined says were examined (normals examined: already
// normalised) are not read unless one is refused.
OGLVIEW_API void CheckPrimitive(TModelPrimitive& primitive, const TModelSource& source, const std::string& what,
                                const TExaminedArrays& examined = {});
