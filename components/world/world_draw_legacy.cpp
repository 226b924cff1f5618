#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/world_buffers.h"
#include "components/world/world_draw.h"

namespace {

void SetLight(GLenum id, const TOGLLight& light) {
  glLightfv(id, GL_AMBIENT, light.Ambient()->GL());
  glLightfv(id, GL_DIFFUSE, light.Diffuse()->GL());
  glLightfv(id, GL_SPECULAR, light.Specular()->GL());
  const TOGLPosition* p = light.Position();
  const GLfloat position[4] = {p->X(), p->Y(), p->Z(), light.Kind() == lkDirectional ? 0.0f : 1.0f};
  glLightfv(id, GL_POSITION, position);
  const TOGLVector* d = light.Direction();
  const GLfloat direction[3] = {d->X(), d->Y(), d->Z()};
  glLightfv(id, GL_SPOT_DIRECTION, direction);
  glLightf(id, GL_SPOT_CUTOFF, light.Kind() == lkSpot ? light.SpotCutoff() : 180.0f);
  glLightf(id, GL_SPOT_EXPONENT, light.SpotExponent());
  glLightf(id, GL_CONSTANT_ATTENUATION, light.ConstantAttenuation());
  glLightf(id, GL_LINEAR_ATTENUATION, light.LinearAttenuation());
  glLightf(id, GL_QUADRATIC_ATTENUATION, light.QuadraticAttenuation());
  glEnable(id);
}

void SetMaterial(const float* ambient, const float* diffuse, const float* specular, const float* emission,
                 float shininess) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

bool IsIdentity(const TWorldMatrix& m) { return m == IdentityMatrix(); }

// A mesh's transform as the GL calls the demo makes (an angle or an offset
// of 0 issues none), so that equal transforms give equal pixels.
void ApplyTransform(const TOGLMesh& mesh, bool& scaled) {
  const TOGLPosition* p = mesh.Position();
  if (p->X() != 0 || p->Y() != 0 || p->Z() != 0) glTranslatef(p->X(), p->Y(), p->Z());
  const TOGLRotation* r = mesh.Rotation();
  if (r->Z() != 0) glRotatef(r->Z(), 0, 0, 1);
  if (r->X() != 0) glRotatef(r->X(), 1, 0, 0);
  if (r->Y() != 0) glRotatef(r->Y(), 0, 1, 0);
  const TOGLVector* s = mesh.Scale();
  if (s->X() != 1 || s->Y() != 1 || s->Z() != 1) {
    glScalef(s->X(), s->Y(), s->Z());
    scaled = true;
  }
}

// The share group's texture of the model's texture index (uploaded the
// first time a frame of the group draws with it); 0 when it has none that
// can be drawn.
GLuint TextureOf(TWorldModelBuffers& buffers, int index) {
  const TModel& model = *buffers.model;
  unsigned* slot = TextureSlot(buffers, index);
  if (!slot) return 0;
  GLuint& name = *slot;
  if (name) return name;
  const TModelTexture& t = model.textures[size_t(index)];
  if (t.width <= 0 || t.height <= 0 || t.rgba.size() != size_t(t.width) * size_t(t.height) * 4) return 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Rows top first, v down from the top row: texture row 0 is the image's top.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
  return name;
}

// The base-colour texture of a material bound, modulating the lit colour;
// false when it has none (or the primitive no coordinates for it).
bool BindTexture(TWorldModelBuffers& buffers, const TModelMaterial& m, const TModelPrimitive& p) {
  if (m.texture < 0 || p.texcoords.size() / 2 != p.positions.size() / 3) return false;
  GLuint name = TextureOf(buffers, m.texture);
  if (!name) return false;
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, p.texcoords.data());
  return true;
}

void DrawPrimitive(const TOGLMesh& mesh, TWorldModelBuffers& buffers, const TModelPrimitive& p) {
  if (p.indices.empty() || p.positions.empty()) return;
  const TModel& model = *buffers.model;
  bool textured = false;
  if (p.material >= 0 && size_t(p.material) < model.materials.size()) {
    const TModelMaterial& m = model.materials[size_t(p.material)];
    SetMaterial(m.ambient.data(), m.diffuse.data(), m.specular.data(), m.emission.data(), m.shininess);
    textured = BindTexture(buffers, m, p);
  } else {
    SetMaterial(mesh.Color()->GL(), mesh.Color()->GL(), mesh.Specular()->GL(), mesh.Emission()->GL(),
                mesh.Shininess());
  }
  glVertexPointer(3, GL_FLOAT, 0, p.positions.data());
  if (p.normals.size() == p.positions.size()) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, p.normals.data());
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
    glNormal3f(0, 0, 1);
  }
  glDrawElements(GL_TRIANGLES, GLsizei(p.indices.size()), GL_UNSIGNED_INT, p.indices.data());
  if (textured) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
  }
}

// The model's node tree: each node's matrix accumulated here and loaded
// on one pushed level, so a deep tree does not overflow GL's matrix stack.
void DrawNode(const TOGLMesh& mesh, TWorldModelBuffers& buffers, int node, const TWorldMatrix& parent, int depth) {
  const TModel& model = *buffers.model;
  if (node < 0 || size_t(node) >= model.nodes.size() || depth > 256) return;
  const TModelNode& n = model.nodes[size_t(node)];
  TWorldMatrix m = MultiplyMatrix(parent, n.matrix);
  if (!n.primitives.empty()) {
    bool identity = IsIdentity(m);
    if (!identity) {
      glPushMatrix();
      glMultMatrixf(m.data());
      if (std::fabs(MaxScale(m) - 1) > 1e-6) glEnable(GL_NORMALIZE);
    }
    for (int p : n.primitives)
      if (p >= 0 && size_t(p) < model.primitives.size()) DrawPrimitive(mesh, buffers, model.primitives[size_t(p)]);
    if (!identity) glPopMatrix();
  }
  for (int c : n.children) DrawNode(mesh, buffers, c, m, depth + 1);
}

void DrawMesh(const TOGLMesh& mesh, TWorldBuffers& cache) {
  std::shared_ptr<const TModel> model = mesh.SharedModel();
  if (!model || model->roots.empty()) return;
  TWorldModelBuffers& buffers = FindModelBuffers(cache, model);
  for (int root : model->roots) DrawNode(mesh, buffers, root, IdentityMatrix(), 0);
}

// Models no frame drew give their textures back to the group, which
// deletes them when no view of it holds the model any more.
void DropUnused(TWorldBuffers& cache) {
  for (auto it = cache.models.begin(); it != cache.models.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
      continue;
    }
    for (GLuint name : LeaveTextures(cache, it->second)) glDeleteTextures(1, &name);
    it = cache.models.erase(it);
  }
}

}  // namespace

void DrawWorldLegacy(const TOGLWorld* shown, TWorldBuffers& cache) {
  if (!shown) {
    DropUnused(cache);
    return;
  }
  const TOGLWorld& world = *shown;
  std::vector<TOGLLight*> lights = world.EnabledLights();
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT | GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_TEXTURE_2D);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, world.Ambient()->GL());
  // The lights stand in world coordinates: the model-view matrix is the view's.
  for (int i = 0; i < TOGLWorld::kMaxLights; ++i) {
    GLenum id = GLenum(GL_LIGHT0 + i);
    if (size_t(i) < lights.size()) SetLight(id, *lights[size_t(i)]);
    else glDisable(id);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  // Each mesh on one pushed level: its parents' transforms, then its own.
  std::vector<const TOGLMesh*> chain;
  for (const TWorldMeshInstance& instance : world.VisibleMeshes()) {
    chain.clear();
    for (const TOGLMesh* m = instance.mesh; m; m = dynamic_cast<const TOGLMesh*>(m->GetParentComponent()))
      chain.push_back(m);
    glPushMatrix();
    bool scaled = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyTransform(**it, scaled);
    if (scaled) glEnable(GL_NORMALIZE);
    else glDisable(GL_NORMALIZE);
    DrawMesh(*instance.mesh, cache);
    glPopMatrix();
  }
  glPopClientAttrib();
  glPopAttrib();
  DropUnused(cache);
}
