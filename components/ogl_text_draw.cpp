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
void UploadAlphaPages(TTextLabels& labels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  UploadPages(labels, [&](size_t i, const text::TAtlasPage& page, bool make) {
    if (!labels.textures[i]) glGenTextures(1, &labels.textures[i]);
    glBindTexture(GL_TEXTURE_2D, labels.textures[i]);
    if (make) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, page.width, page.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                   page.pixels.data());
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width, page.height, GL_ALPHA, GL_UNSIGNED_BYTE, page.pixels.data());
    }
  });
}

// One kind's batches (0 world, 1 screen), one glDrawArrays per page.
void DrawBatches(const TTextLabels& labels, const std::vector<TBatchRange>& ranges, int kind) {
  for (const TBatchRange& r : ranges) {
    if (r.kind != kind) continue;
    const std::vector<TTextVertex>& v = (kind == 0 ? labels.world : labels.screen)[r.page];
    glBindTexture(GL_TEXTURE_2D, labels.textures[r.page]);
    glVertexPointer(3, GL_FLOAT, sizeof(TTextVertex), &v[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TTextVertex), &v[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(TTextVertex), &v[0].r);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(r.count));
  }
}

}  // namespace

void TOGLScene::DrawLabels(bool viewport) {
  if (!CollectLabels()) return;
  if (viewport) glViewport(0, 0, TargetWidth(), TargetHeight());
  TTextLabels& labels = Labels();
  if (labels.contextSerial != ContextSerial()) {
    labels.ForgetContext();
    labels.contextSerial = ContextSerial();
  }
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  UploadAlphaPages(labels);
  const std::vector<TBatchRange> ranges = BatchRanges(labels);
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
  DrawBatches(labels, ranges, 0);
  glDisable(GL_DEPTH_TEST);
  DrawBatches(labels, ranges, 1);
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
