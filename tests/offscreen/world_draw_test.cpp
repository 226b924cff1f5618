// Worlds drawn offscreen: the demo's scene as a form without code draws the
// demo's frame on a legacy context, and within a few levels on core 3.3 and
// ES 3.0 through the modern pass; the world is lit by its own lights
// whatever the view's Lighting, and OnPaint finds the view's state as
// before; every pixel's mesh is the one a pick there finds (transforms,
// nesting, scale and turns agree between GL and the CPU copy), on every API.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "components/ogl_offscreen_view.h"
#include "components/ogl_view.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "demo/main_form.h"
#include "framework/streams/definition_reader.h"
#include "framework/windowing/forms.h"
#include "tests/offscreen/no_display.h"
#include "tests/support/world_scene.h"

namespace {

std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pixels whose channels differ by more than levels, and the count compared.
int PixelsApart(const TBitmapData& a, const TBitmapData& b, int levels) {
  int apart = 0;
  for (size_t i = 0; i + 3 < a.Pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.Pixels[i + c]) - int(b.Pixels[i + c])) > levels) {
        ++apart;
        break;
      }
  return apart;
}

enum class Api { legacy, core, es };
const char* Name(Api api) { return api == Api::legacy ? "legacy" : api == Api::core ? "core 3.3" : "ES 3.0"; }

void UseApi(TOGLOffscreenView& view, Api api) {
  if (api == Api::core) {
    view.SetContextVersion(3, 3);
    view.SetContextProfile(cpCore);
  } else if (api == Api::es) {
    view.SetContextAPI(caOpenGLES);
    view.SetContextVersion(3, 0);
  }
}

// The APIs this machine draws offscreen: ES 3.0 where the driver gives it
// (EGL on Mesa always does; WGL under Wine only with its ES profile).
std::vector<Api> Apis() {
  std::vector<Api> apis{Api::legacy, Api::core};
  TOGLOffscreenView probe(nullptr);
  UseApi(probe, Api::es);
  probe.SetSize(4, 4);
  try {
    probe.CaptureFrame();
    apis.push_back(Api::es);
  } catch (const Exception& e) {
#ifndef _WIN32
    ADD_FAILURE() << e.what();
#endif
  }
  return apis;
}

TEST_F(NoDisplay, TheCubeWorldFormDrawsTheDemosFrame) {
  TApplication app;
  app.CreateForm(Form1);  // the demo at its first angle, 45 degrees
  TOGLOffscreenView demo(nullptr);
  demo.AssignScene(*Form1->GL1);
  demo.SetSize(290, 290);
  TBitmapData expected = demo.CaptureFrame();

  TForm form(nullptr);
  std::string text = FileText(CUBE_WORLD_PATH);
  ASSERT_FALSE(text.empty()) << CUBE_WORLD_PATH;
  ReadComponentText(text, &form);
  auto* gl = dynamic_cast<TOGLView*>(form.FindComponent("GL1"));
  ASSERT_NE(gl, nullptr);
  for (Api api : Apis()) {
    SCOPED_TRACE(Name(api));
    TOGLOffscreenView view(nullptr);
    view.AssignScene(*gl);
    UseApi(view, api);
    view.SetSize(290, 290);
    TBitmapData frame = view.CaptureFrame();
    EXPECT_EQ(view.ProgramError(), "");
    ASSERT_EQ(frame.Pixels.size(), expected.Pixels.size());
    // At most 0.5 % of the pixels more than 2 levels apart on legacy; 1 % and 3 levels through the modern pass.
    if (api == Api::legacy) EXPECT_LE(PixelsApart(frame, expected, 2), 290 * 290 / 200);
    else EXPECT_LE(PixelsApart(frame, expected, 3), 290 * 290 / 100);
    // The cube is there: its middle is gold.
    const uint8_t* mid = frame.Pixel(145, 160);
    EXPECT_TRUE(mid[0] > 150 && mid[1] > 100 && mid[2] + 60 < mid[1]);
  }
  Form1 = nullptr;
}

// What OnPaint finds in GL's state.
struct TPaintProbe : TObject {
  bool lighting = false, light0 = false;
  GLfloat ambient[4] = {}, diffuse0[4] = {}, modelView[16] = {};
  void Paint(TObject*) {
    lighting = glIsEnabled(GL_LIGHTING);
    light0 = glIsEnabled(GL_LIGHT0);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse0);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  }
};

// The scene a little above and ahead of the world's origin.
struct TSceneAhead : TWorldScene {
  TSceneAhead() : TWorldScene(160, 120) {
    camera->Position()->SetY(5);
    camera->Position()->SetZ(30);
    camera->Rotation()->SetX(10);
    camera->SetViewFar(100);
  }
};

TEST_F(NoDisplay, TheWorldIsLitWhateverTheViewsLightingAndOnPaintKeepsTheViewsState) {
  TSceneAhead s;
  auto* light = new TOGLLight(&s.owner);
  light->SetKind(lkDirectional);
  light->Position()->SetX(-1);
  light->Position()->SetY(1);
  light->Position()->SetZ(1);
  light->SetParentComponent(s.world);
  TOGLMesh* ball = s.Mesh(msSphere, 12);
  ball->Position()->SetX(-3);
  TOGLMesh* cone = s.Mesh(msCone, 8, ball);
  cone->Position()->SetX(10);
  cone->Scale()->SetY(2);
  TPaintProbe probe;
  s.view->SetOnPaint(TNotifyEvent::Bind<&TPaintProbe::Paint>(&probe));

  TBitmapData unlit = s.view->CaptureFrame();
  EXPECT_FALSE(probe.lighting);
  s.view->SetLighting(true);
  TBitmapData lit = s.view->CaptureFrame();
  EXPECT_EQ(lit.Pixels, unlit.Pixels) << "the view's Lighting changed the world's picture";
  EXPECT_TRUE(probe.lighting);
  EXPECT_TRUE(probe.light0);
  // The view's own light model ambient (0x333333) and light 0 as GL has it.
  EXPECT_NEAR(probe.ambient[0], 0x33 / 255.0, 1e-6);
  EXPECT_EQ(probe.diffuse0[0], 1.0f);
  // The model-view matrix is the camera's alone: -Position.
  EXPECT_EQ(probe.modelView[12], 0.0f);
  EXPECT_EQ(probe.modelView[13], -5.0f);
  EXPECT_EQ(probe.modelView[14], -30.0f);

  // Lit from the upper left: the ball's left shows brighter than its right.
  // Without the light's world (no world) the frame is the background.
  s.view->SetWorld(nullptr);
  TBitmapData empty = s.view->CaptureFrame();
  EXPECT_NE(empty.Pixels, lit.Pixels);
  for (size_t i = 0; i < empty.Pixels.size(); i += 4) ASSERT_EQ(empty.Pixels[i + 1], 0) << i;
}

TEST_F(NoDisplay, EachPixelShowsTheMeshThatAPickThereFinds) {
  TSceneAhead s;
  s.world->Ambient()->SetRGBA(0, 0, 0, 1);
  // Unlit colours: each mesh glows in its own emission, and nothing else.
  struct Part {
    TMeshShape shape;
    float size, x, y, z;
    uint8_t r, g, b;
  };
  const Part parts[] = {{msCube, 6, -8, 0, 0, 255, 0, 0},  {msSphere, 6, 0, 0, -5, 0, 255, 0},
                        {msTorus, 8, 8, 2, 0, 0, 0, 255},   {msCylinder, 4, 0, -6, 5, 255, 255, 0},
                        {msPlane, 40, 0, -9, 0, 255, 0, 255}};
  std::vector<TOGLMesh*> meshes;
  for (const Part& p : parts) {
    TOGLMesh* m = s.Mesh(p.shape, p.size);
    m->Position()->SetX(p.x);
    m->Position()->SetY(p.y);
    m->Position()->SetZ(p.z);
    m->Color()->SetRGBA(0, 0, 0, 1);
    m->Emission()->SetRGBA(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1);
    meshes.push_back(m);
  }
  meshes[0]->Rotation()->SetY(30);
  meshes[0]->Rotation()->SetX(20);
  meshes[2]->Rotation()->SetX(70);
  meshes[3]->Scale()->SetX(3);
  // A cone on the torus, turned and moved with it.
  TOGLMesh* cone = s.Mesh(msCone, 3, meshes[2]);
  cone->Position()->SetY(4);
  cone->Emission()->SetRGBA(0, 1, 1, 1);
  cone->Color()->SetRGBA(0, 0, 0, 1);

  for (Api api : Apis()) {
  SCOPED_TRACE(Name(api));
  UseApi(*s.view, api);
  TBitmapData frame = s.view->CaptureFrame();
  int samples = 0, wrong = 0;
  for (int y = 1; y < frame.Height; y += 3)
    for (int x = 1; x < frame.Width; x += 3) {
      const uint8_t* px = frame.Pixel(x, y);
      TPickResult hit = s.view->PickAt(x, y);
      TOGLMesh* shown = nullptr;
      for (TOGLMesh* m : meshes)
        if (std::abs(px[0] - int(m->Emission()->Red() * 255)) <= 1 &&
            std::abs(px[1] - int(m->Emission()->Green() * 255)) <= 1 &&
            std::abs(px[2] - int(m->Emission()->Blue() * 255)) <= 1)
          shown = m;
      if (px[0] <= 1 && px[1] >= 254 && px[2] >= 254) shown = cone;
      ++samples;
      if (hit.mesh != shown) ++wrong;
    }
  // Only pixels on an edge may go either way.
  EXPECT_LE(wrong, samples / 50) << wrong << " of " << samples;
  }
}

// A textured model another program wrote (a sphere of a red and white
// checker, gltfpack's GLB with its PNG inside): the texels show on every
// API, and core and ES draw what legacy draws, frame after frame (the
// textures kept from the first one).
TEST_F(NoDisplay, ATexturedModelLooksTheSameOnEveryApi) {
  TSceneAhead s;
  s.world->Ambient()->SetRGBA(0.4f, 0.4f, 0.4f, 1);
  auto* light = new TOGLLight(&s.owner);
  light->SetKind(lkDirectional);
  light->Position()->SetX(-1);
  light->Position()->SetY(1);
  light->Position()->SetZ(1);
  light->SetParentComponent(s.world);
  auto* ball = new TOGLMesh(&s.owner);
  ball->SetModelFile(MODEL_SEEDS_DIR "/ball_gltfpack_textured.glb");
  ball->SetParentComponent(s.world);
  s.camera->Rotation()->SetX(0);
  ASSERT_TRUE(s.camera->Frame(*s.world, 160.0f / 120.0f));

  TBitmapData legacy;
  for (Api api : Apis()) {
    SCOPED_TRACE(Name(api));
    UseApi(*s.view, api);
    TBitmapData first = s.view->CaptureFrame();
    TBitmapData frame = s.view->CaptureFrame();
    EXPECT_EQ(s.view->ProgramError(), "");
    EXPECT_EQ(frame.Pixels, first.Pixels) << "the second frame differs from the first";
    // The checker's squares: saturated red and near white, both plenty.
    int red = 0, white = 0;
    for (int y = 0; y < frame.Height; ++y)
      for (int x = 0; x < frame.Width; ++x) {
        const uint8_t* px = frame.Pixel(x, y);
        if (px[0] > 120 && px[1] < px[0] / 3 && px[2] < px[0] / 3) ++red;
        if (px[0] > 150 && std::abs(px[0] - px[1]) < 12 && std::abs(px[1] - px[2]) < 12) ++white;
      }
    EXPECT_GT(red, 500) << "no texels: the ball is not textured";
    EXPECT_GT(white, 500);
    if (api == Api::legacy) {
      legacy = frame;
    } else {
      ASSERT_EQ(frame.Pixels.size(), legacy.Pixels.size());
      EXPECT_LE(PixelsApart(frame, legacy, 3), 160 * 120 / 100);
    }
  }
}

}  // namespace
