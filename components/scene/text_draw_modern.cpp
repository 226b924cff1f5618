// The modern pass's labels (core 3.3, ES 3.0, through libepoxy): the
// atlas's pages as R8 textures, each page's quads in one draw of a built-in
// program that places pixels from the top left and takes the coverage as
// alpha, from one buffer that holds every batch end to end and is filled
// again only when the batches were made again; world labels depth-tested against the scene (depth not written),
// screen labels on top. What it changes (blending, depth writes, the
// bindings) it puts back.
#include <epoxy/gl.h>

#include "components/ogl_scene.h"
#include "components/ogl_text_labels.h"
#include "components/scene/gl_program.h"
#include "components/scene/modern_objects.h"

namespace {

const char* const kTextVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texel;
layout(location = 2) in vec4 color;
uniform vec2 viewport;
out vec2 vTexel;
out vec4 vColor;
void main() {
  gl_Position = vec4(position.x / viewport.x * 2.0 - 1.0, 1.0 - position.y / viewport.y * 2.0, position.z, 1.0);
  vTexel = texel;
  vColor = color;
}
)";

const char* const kTextFragment = R"(
uniform sampler2D atlas;
in vec2 vTexel;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(atlas, vTexel).r);
}
)";

// Makes or updates the page textures of the current context.
void UploadRedPages(TTextLabels& labels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  UploadPages(labels, [&](size_t i, const text::TAtlasPage& page, bool make) {
    if (!labels.textures[i]) glGenTextures(1, &labels.textures[i]);
    glBindTexture(GL_TEXTURE_2D, labels.textures[i]);
    if (make) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.width, page.height, 0, GL_RED, GL_UNSIGNED_BYTE, page.pixels.data());
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width, page.height, GL_RED, GL_UNSIGNED_BYTE, page.pixels.data());
    }
  });
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Puts the batches end to end in the bound buffer unless it holds them
// already (the batches were not made again since).
void UploadBatches(TTextLabels& labels, const std::vector<TBatchRange>& ranges) {
  if (labels.bufferRevision == labels.revision) return;
  const size_t total = ranges.empty() ? 0 : ranges.back().first + ranges.back().count;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total * sizeof(TTextVertex)), nullptr, GL_STATIC_DRAW);
  for (const TBatchRange& r : ranges) {
    const std::vector<TTextVertex>& v = (r.kind == 0 ? labels.world : labels.screen)[r.page];
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(r.first * sizeof(TTextVertex)), GLsizeiptr(r.count * sizeof(TTextVertex)),
                    v.data());
  }
  labels.bufferRevision = labels.revision;
}

// One kind's batches (0 world, 1 screen), one draw per page.
void DrawBatches(const TTextLabels& labels, const std::vector<TBatchRange>& ranges, int kind) {
  for (const TBatchRange& r : ranges) {
    if (r.kind != kind) continue;
    glBindTexture(GL_TEXTURE_2D, labels.textures[r.page]);
    glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
  }
}

}  // namespace

void TOGLScene::DrawModernLabels() {
  if (!CollectLabels()) return;
  TModernObjects& m = ModernObjects();
  if (!m.usable) return;
  TTextLabels& labels = Labels();
  if (labels.contextSerial != ContextSerial()) {
    labels.ForgetContext();
    labels.contextSerial = ContextSerial();
  }
  if (!labels.program && !labels.programFailed) {
    const std::string version = m.es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    std::string error;
    labels.program = BuildGLProgram("labels", version + kTextVertex, version + kTextFragment, error);
    if (!labels.program) {
      labels.programFailed = true;
      ReportProgramError(error);
      return;
    }
  }
  if (!labels.program) return;
  if (!labels.vertexArray) {
    glGenVertexArrays(1, &labels.vertexArray);
    glGenBuffers(1, &labels.buffer);
    glBindVertexArray(labels.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, labels.buffer);
    constexpr GLsizei stride = sizeof(TTextVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(TTextVertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(TTextVertex, r)));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  }
  glActiveTexture(GL_TEXTURE0);
  UploadRedPages(labels);
  const std::vector<TBatchRange> ranges = BatchRanges(labels);
  glUseProgram(labels.program);
  glUniform2f(glGetUniformLocation(labels.program, "viewport"), float(TargetWidth()), float(TargetHeight()));
  glUniform1i(glGetUniformLocation(labels.program, "atlas"), 0);
  glBindVertexArray(labels.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, labels.buffer);
  UploadBatches(labels, ranges);
  const GLboolean cull = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_CULL_FACE);
  if (!m.es) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawBatches(labels, ranges, 0);
  glDisable(GL_DEPTH_TEST);
  DrawBatches(labels, ranges, 1);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  if (cull) glEnable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
}
