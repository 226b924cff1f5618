// The world on core-profile and ES 3.0 contexts: TOGLScene::DrawWorldModern,
// through the modern pass's lit-mesh program and scene block.
#include <epoxy/gl.h>

#include <cmath>
#include <numbers>

#include "components/ogl_scene.h"
#include "components/scene/modern_objects.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/world_buffers.h"

namespace {

TOGLVec4 Vec4(const Single* c) { return {c[0], c[1], c[2], c[3]}; }

// A light as GL 1.x would hold it after glLightfv with the view matrix loaded.
TOGLSceneLight SceneLight(const TOGLLight& light, const std::array<float, 16>& view) {
  TOGLSceneLight s;
  const TOGLPosition* p = light.Position();
  s.position = TransformVec4(view, {p->X(), p->Y(), p->Z(), light.Kind() == lkDirectional ? 0.0f : 1.0f});
  s.ambient = Vec4(light.Ambient()->GL());
  s.diffuse = Vec4(light.Diffuse()->GL());
  s.specular = Vec4(light.Specular()->GL());
  const TOGLVector* d = light.Direction();
  TOGLVec4 axis = TransformVec4(view, {d->X(), d->Y(), d->Z(), 0});
  float cutoff = light.Kind() == lkSpot ? light.SpotCutoff() : 180.0f;
  axis[3] = cutoff == 180.0f ? TOGLSceneLight::kNoSpot : float(std::cos(cutoff * std::numbers::pi / 180.0));
  s.spotDirection = axis;
  s.attenuation = {light.ConstantAttenuation(), light.LinearAttenuation(), light.QuadraticAttenuation(),
                   light.SpotExponent()};
  return s;
}

// The model's buffers in this context, made on first use.
TWorldModelBuffers& BuffersOf(TWorldBuffers& cache, const std::shared_ptr<const TModel>& model) {
  bool made = false;
  TWorldModelBuffers& b = FindModelBuffers(cache, model, &made);
  if (!made) return b;
  b.primitives.resize(model->primitives.size());
  for (size_t i = 0; i < model->primitives.size(); ++i) {
    const TModelPrimitive& p = model->primitives[i];
    TWorldModelBuffers::Primitive& g = b.primitives[i];
    if (p.indices.empty() || p.positions.empty()) continue;
    glGenVertexArrays(1, &g.array);
    glBindVertexArray(g.array);
    glGenBuffers(1, &g.positions);
    glBindBuffer(GL_ARRAY_BUFFER, g.positions);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(p.positions.size() * sizeof(float)), p.positions.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(TOGLMeshProgram::kPosition, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(TOGLMeshProgram::kPosition);
    if (p.normals.size() == p.positions.size()) {
      glGenBuffers(1, &g.normals);
      glBindBuffer(GL_ARRAY_BUFFER, g.normals);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(p.normals.size() * sizeof(float)), p.normals.data(), GL_STATIC_DRAW);
      glVertexAttribPointer(TOGLMeshProgram::kNormal, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      glEnableVertexAttribArray(TOGLMeshProgram::kNormal);
    }
    if (!p.texcoords.empty() && p.texcoords.size() / 2 == p.positions.size() / 3) {
      glGenBuffers(1, &g.texcoords);
      glBindBuffer(GL_ARRAY_BUFFER, g.texcoords);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(p.texcoords.size() * sizeof(float)), p.texcoords.data(),
                   GL_STATIC_DRAW);
      glVertexAttribPointer(TOGLMeshProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
      glEnableVertexAttribArray(TOGLMeshProgram::kTexCoord);
    }
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(p.indices.size() * sizeof(uint32_t)), p.indices.data(),
                 GL_STATIC_DRAW);
    g.count = int(p.indices.size());
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return b;
}

// Deletes b's GL objects (gl: the context is bound; otherwise it is gone
// and they are only forgotten): buffers and vertex arrays only where it has
// them (a legacy context's models have textures only, and its GL may have
// no buffers to delete), the model's textures when b was the group's last
// user of them.
void Delete(TWorldBuffers& cache, TWorldModelBuffers& b, bool gl = true) {
  std::vector<unsigned> textures = LeaveTextures(cache, b);
  if (!gl) return;
  for (TWorldModelBuffers::Primitive& g : b.primitives) {
    GLuint buffers[4] = {g.positions, g.normals, g.texcoords, g.indices};
    if (g.positions || g.normals || g.texcoords || g.indices) glDeleteBuffers(4, buffers);
    if (g.array) glDeleteVertexArrays(1, &g.array);
  }
  if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
}

// The share group's texture of the model's texture index (uploaded the
// first time a frame of the group draws with it); 0 when it has none that
// can be drawn.
GLuint TextureOf(TWorldModelBuffers& b, int index) {
  const TModel& model = *b.model;
  unsigned* slot = TextureSlot(b, index);
  if (!slot) return 0;
  GLuint& name = *slot;
  if (name) return name;
  const TModelTexture& t = model.textures[size_t(index)];
  if (t.width <= 0 || t.height <= 0 || t.rgba.size() != size_t(t.width) * size_t(t.height) * 4) return 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // As the legacy pass samples: bilinear, no mipmaps, repeated.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  // Rows top first, v down from the top row: texture row 0 is the image's top.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
  return name;
}

void SetMaterial(const TOGLMeshProgram& program, const float* ambient, const float* diffuse, const float* specular,
                 const float* emission, float shininess) {
  glUniform4fv(program.ambient, 1, ambient);
  glUniform4fv(program.diffuse, 1, diffuse);
  glUniform4fv(program.specular, 1, specular);
  glUniform4fv(program.emission, 1, emission);
  glUniform1f(program.shininess, shininess);
}

// The model's node tree from its roots, as the legacy pass walks it.
void DrawNode(const TOGLMeshProgram& program, const TOGLMesh& mesh, const TModel& model,
              TWorldModelBuffers& buffers, int node, const TWorldMatrix& parent, int depth) {
  if (node < 0 || size_t(node) >= model.nodes.size() || depth > 256) return;
  const TModelNode& n = model.nodes[size_t(node)];
  TWorldMatrix matrix = MultiplyMatrix(parent, n.matrix);
  if (!n.primitives.empty()) glUniformMatrix4fv(program.model, 1, GL_FALSE, matrix.data());
  for (int pi : n.primitives) {
    if (pi < 0 || size_t(pi) >= model.primitives.size()) continue;
    const TModelPrimitive& p = model.primitives[size_t(pi)];
    const TWorldModelBuffers::Primitive& g = buffers.primitives[size_t(pi)];
    if (!g.array) continue;
    GLuint texture = 0;
    if (p.material >= 0 && size_t(p.material) < model.materials.size()) {
      const TModelMaterial& m = model.materials[size_t(p.material)];
      SetMaterial(program, m.ambient.data(), m.diffuse.data(), m.specular.data(), m.emission.data(), m.shininess);
      if (g.texcoords) texture = TextureOf(buffers, m.texture);
    } else {
      SetMaterial(program, mesh.Color()->GL(), mesh.Color()->GL(), mesh.Specular()->GL(), mesh.Emission()->GL(),
                  mesh.Shininess());
    }
    glUniform1i(program.textured, texture ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(g.array);
    if (!g.normals) glVertexAttrib3f(TOGLMeshProgram::kNormal, 0, 0, 1);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  for (int c : n.children) DrawNode(program, mesh, model, buffers, c, matrix, depth + 1);
}

void DrawNodes(const TOGLMeshProgram& program, const TOGLMesh& mesh, const TModel& model,
               TWorldModelBuffers& buffers, const TWorldMatrix& matrix) {
  for (int root : model.roots) DrawNode(program, mesh, model, buffers, root, matrix, 0);
}


// Models no frame drew give their buffers and textures back.
void DropUnused(TWorldBuffers& cache) {
  for (auto it = cache.models.begin(); it != cache.models.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      Delete(cache, it->second);
      it = cache.models.erase(it);
    }
  }
}

}  // namespace

void TOGLScene::DeleteWorldObjects(bool gl) {
  if (!worldObjects_) return;
  for (auto& [key, buffers] : worldObjects_->models) Delete(*worldObjects_, buffers, gl);
  worldObjects_.reset();
}

void TOGLScene::DrawWorldModern() {
  TWorldBuffers& cache = WorldObjects();
  if (!world_) {
    // No world: what an earlier frame's world left goes.
    DropUnused(cache);
    worldObjects_.reset();
    return;
  }
  TModernObjects& m = ModernObjects();
  const TOGLMeshProgram* program = MeshProgram();
  if (!program) return;

  // The world's light for its meshes; the block as the pass left it after.
  TOGLSceneBlock saved = m.block;
  TOGLSceneBlock& b = m.block;
  b.state[0] = 1;
  b.ambient = Vec4(world_->Ambient()->GL());
  std::vector<TOGLLight*> lights = world_->EnabledLights();
  b.state[3] = int32_t(lights.size());
  for (size_t i = 0; i < b.lights.size(); ++i) b.lights[i] = i < lights.size() ? SceneLight(*lights[i], b.view) : TOGLSceneLight{};
  UploadSceneBlock();

  glUseProgram(program->program);
  glUniform1i(program->colorMaterial, 0);
  glVertexAttrib4f(TOGLMeshProgram::kColor, 1, 1, 1, 1);
  glActiveTexture(GL_TEXTURE0);
  for (const TWorldMeshInstance& instance : world_->VisibleMeshes()) {
    std::shared_ptr<const TModel> model = instance.mesh->SharedModel();
    if (!model || model->primitives.empty()) continue;
    TWorldModelBuffers& buffers = BuffersOf(cache, model);
    DrawNodes(*program, *instance.mesh, *model, buffers, instance.matrix);
  }
  glUniform1i(program->textured, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  DropUnused(cache);
  b = saved;
  UploadSceneBlock();
}
