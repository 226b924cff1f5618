// The legacy pass's labels (GL 1.1, <GL/gl.h>): the atlas's pages as alpha
// textures, each page's quads in one glDrawArrays from client arrays, in
// pixels through an orthographic projection; world labels depth-tested
// against the scene (depth not written), screen labels on top. Every state
// it changes is pushed and popped, so what follows finds the pass's own.
#include <GL/gl.h>

#include "components/ogl_scene.h"
#include "components/ogl_text_labels.h"

namespace {

// Makes or updates the page textures of the current context.
void UploadPages(TTextLabels& labels) {
  const auto& pages = labels.atlas.Pages();
  labels.textures.resize(pages.size(), 0);
  labels.textureSizes.resize(pages.size(), {0, 0});
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    const text::TAtlasPage& page = pages[i];
    const bool fresh = labels.textures[i] == 0;
    if (fresh) glGenTextures(1, &labels.textures[i]);
    const bool resized = labels.textureSizes[i] != std::make_pair(page.width, page.height);
    if (!fresh && !resized && !page.dirty) continue;
    glBindTexture(GL_TEXTURE_2D, labels.textures[i]);
    if (fresh || resized) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, page.width, page.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                   page.pixels.data());
      labels.textureSizes[i] = {page.width, page.height};
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width, page.height, GL_ALPHA, GL_UNSIGNED_BYTE, page.pixels.data());
    }
    labels.atlas.MarkClean(int(i));
  }
}

void DrawBatches(const TTextLabels& labels, const std::vector<std::vector<TTextVertex>>& batches) {
  for (size_t page = 0; page < batches.size(); ++page) {
    const std::vector<TTextVertex>& v = batches[page];
    if (v.empty()) continue;
    glBindTexture(GL_TEXTURE_2D, labels.textures[page]);
    glVertexPointer(3, GL_FLOAT, sizeof(TTextVertex), &v[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TTextVertex), &v[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(TTextVertex), &v[0].r);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
  }
}

}  // namespace

void TOGLScene::DrawLabels() {
  if (!CollectLabels()) return;
  TTextLabels& labels = Labels();
  if (labels.contextSerial != ContextSerial()) {
    labels.ForgetContext();
    labels.contextSerial = ContextSerial();
  }
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  UploadPages(labels);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Pixels from the top left; z as given (the window depth of -1..1).
  glOrtho(0, TargetWidth(), TargetHeight(), 0, 1, -1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_SMOOTH);
  glDisable(GL_ALPHA_TEST);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawBatches(labels, labels.world);
  glDisable(GL_DEPTH_TEST);
  DrawBatches(labels, labels.screen);
  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}
