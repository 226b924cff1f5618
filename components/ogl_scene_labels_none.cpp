// TOGLScene's labels in a build without the text engine (the Windows builds,
// whose FreeType, HarfBuzz, fontconfig and fribidi are not cross-built
// yet): labels are stored and read, and a frame that has any says once on
// stderr that they are not drawn.
#include "components/ogl_scene.h"
#include "components/ogl_text.h"
#include "components/ogl_text_labels.h"

bool TOGLScene::CollectLabels() {
  bool any = coordinates_.Visible() && coordinates_.Labels();
  labels_.ForEach([&](TOGLText* label) { any = any || label->Visible(); });
  if (world_)
    for (TOGLWorldItem* item : world_->Items()) any = any || dynamic_cast<TOGLText*>(item);
  if (any) ReportTextError("Text: this build has no text engine; labels are not drawn");
  return false;
}

void TOGLScene::DrawLabels() { CollectLabels(); }
void TOGLScene::DrawModernLabels() { CollectLabels(); }
TOGLText* TOGLScene::LabelAt(int, int) const { return nullptr; }
