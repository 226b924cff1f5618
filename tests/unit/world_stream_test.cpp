// Worlds as stored components, without a display: meshes and lights written
// nested in their world (and meshes in meshes), no default written, every
// value set read back and written again byte for byte; the light limit, the
// setters' ranges, freeing either side of every link, change announcements,
// and a model file that cannot be loaded reported through the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "components/ogl_offscreen_view.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "framework/core/exceptions.h"
#include "framework/core/props.h"
#include "tests/unit/change_counter.h"
#include "tests/unit/stream_fixture.h"

namespace {

class TWorldForm : public THeadlessForm {
  FW_CLASS(TWorldForm, THeadlessForm)
  static TPublished<TWorldForm> Published();
 public:
  void CubeClick(TObject* sender) { clicked = sender; }
  TObject* clicked = nullptr;
};

}  // namespace

TPublished<TWorldForm> TWorldForm::Published() {
  static const TMethodInfo methods[] = {
      props::MethodOf<TNotifyEvent, TWorldForm, &TWorldForm::CubeClick>("CubeClick"),
  };
  return {{{}, {}, methods}};
}

namespace {

template <class T>
T* Make(TComponent* owner, const char* name, TComponent* parent) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParentComponent(parent);
  return c;
}

// A world with a light and a mesh holding a mesh, everything at its default.
struct TWorldFixture {
  TWorldForm form;
  TOGLWorld* world;
  TOGLLight* light;
  TOGLMesh* cube;
  TOGLMesh* inner;
  TWorldFixture() {
    form.SetName("Form");
    world = Make<TOGLWorld>(&form, "World1", nullptr);
    light = Make<TOGLLight>(&form, "Light1", world);
    cube = Make<TOGLMesh>(&form, "Cube1", world);
    inner = Make<TOGLMesh>(&form, "Inner1", cube);
  }
};

TEST(WorldStream, ItemsAreWrittenNestedAndNoDefaultIsWritten) {
  TWorldFixture f;
  std::string text = FormBinaryToText(WriteComponentStream(&f.form));
  EXPECT_EQ(text.substr(text.find("  object World1")),
            "  object World1: TOGLWorld\n"
            "    object Light1: TOGLLight\n"
            "    end\n"
            "    object Cube1: TOGLMesh\n"
            "      object Inner1: TOGLMesh\n"
            "      end\n"
            "    end\n"
            "  end\n"
            "end\n");
}

TEST(WorldStream, EveryValueSetIsReadBackAndWrittenAlike) {
  TWorldFixture f;
  f.world->Ambient()->SetRGBA(0.5f, 0.25f, 0.125f, 1);
  TOGLLight* l = f.light;
  l->SetKind(lkSpot);
  l->Position()->SetX(30);
  l->Direction()->SetZ(1);
  l->Ambient()->SetRed(0.75f);
  l->Diffuse()->SetGreen(0.4f);
  l->Specular()->SetAlpha(0.5f);
  l->SetSpotCutoff(30);
  l->SetSpotExponent(2);
  l->SetConstantAttenuation(0.5f);
  l->SetLinearAttenuation(0.1f);
  l->SetQuadraticAttenuation(0.01f);
  l->SetEnabled(false);
  TOGLMesh* m = f.cube;
  m->SetShape(msTorus);
  m->SetSize(20);
  m->SetSegments(12);
  m->Position()->SetY(-3);
  m->Rotation()->SetY(45);
  m->Scale()->SetZ(2);
  m->Color()->SetRGBA(0.8f, 0.6f, 0.1f);
  m->Specular()->SetRGBA(1, 1, 1);
  m->SetShininess(20);
  m->Emission()->SetBlue(0.2f);
  m->SetVisible(false);
  m->SetOnClick(TNotifyEvent::Bind<&TWorldForm::CubeClick>(&f.form));
  auto* view = Make<TOGLOffscreenView>(&f.form, "Shot", nullptr);
  view->SetWorld(f.world);

  std::vector<uint8_t> bytes = WriteComponentStream(&f.form);
  std::vector<std::string> lines = EntryLines(bytes);
  for (const char* entry : {"Kind = lkSpot", "SpotCutoff = 30.0", "Shape = msTorus", "Segments = 12",
                            "Scale.Z = 2.0", "Visible = False", "OnClick = CubeClick", "World = World1",
                            "Enabled = False", "Ambient.Red = 0.5"})
    EXPECT_GE(std::count(lines.begin(), lines.end(), entry), 1) << entry << "\n" << FormBinaryToText(bytes);
  // Each value of the world once: no entry is written twice.
  std::vector<std::string> sorted(std::find(lines.begin(), lines.end(), "Ambient.Red = 0.5"),
                                  std::find(lines.begin(), lines.end(), "OnClick = CubeClick"));
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << FormBinaryToText(bytes);

  TWorldForm copy;
  ReadComponentStream(bytes, &copy);
  auto* world = dynamic_cast<TOGLWorld*>(copy.FindComponent("World1"));
  auto* cube = dynamic_cast<TOGLMesh*>(copy.FindComponent("Cube1"));
  auto* inner = dynamic_cast<TOGLMesh*>(copy.FindComponent("Inner1"));
  ASSERT_TRUE(world && cube && inner);
  EXPECT_EQ(cube->World(), world);
  EXPECT_EQ(inner->GetParentComponent(), cube);
  EXPECT_EQ(world->Items().size(), 2u);
  EXPECT_EQ(cube->Segments(), 12);
  EXPECT_EQ(cube->Scale()->X(), 1.0f);
  EXPECT_EQ(cube->Scale()->Z(), 2.0f);
  EXPECT_EQ(dynamic_cast<TOGLOffscreenView*>(copy.FindComponent("Shot"))->World(), world);
  cube->Click();
  EXPECT_EQ(copy.clicked, cube);
  EXPECT_EQ(WriteComponentStream(&copy), bytes);
}

TEST(WorldStream, ANinthEnabledLightIsRefusedNamingIt) {
  TWorldFixture f;
  for (int i = 2; i <= 8; ++i) Make<TOGLLight>(&f.form, ("Light" + std::to_string(i)).c_str(), f.world);
  auto* ninth = new TOGLLight(&f.form);
  ninth->SetName("Light9");
  ninth->SetEnabled(false);
  ninth->SetParentComponent(f.world);  // a disabled ninth is fine
  try {
    ninth->SetEnabled(true);
    ADD_FAILURE() << "a ninth light was enabled";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(std::string(e.what()).find("Light9"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(ninth->Enabled());
  EXPECT_EQ(f.world->EnabledLights().size(), 8u);

  // In a stream: the reader's error names the light and where it stands.
  ninth->SetEnabled(false);
  std::vector<uint8_t> bytes = WriteComponentStream(&f.form);
  std::string text = FormBinaryToText(bytes);
  text.replace(text.find("Enabled = False"), 15, "Enabled = True");
  TWorldForm copy;
  try {
    ReadComponentStream(Binary(text), &copy);
    ADD_FAILURE() << "a form with nine enabled lights was read";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("Light9"), std::string::npos) << e.what();
  }
}

TEST(WorldStream, SettersRefuseValuesOutOfRangeAndKeepTheOldOne) {
  TWorldFixture f;
  struct Case {
    const char* property;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"Size", [&] { f.cube->SetSize(0); }},
      {"Segments", [&] { f.cube->SetSegments(2); }},
      {"Segments", [&] { f.cube->SetSegments(100000); }},
      {"Shininess", [&] { f.cube->SetShininess(129); }},
      {"SpotCutoff", [&] { f.light->SetSpotCutoff(91); }},
      {"SpotExponent", [&] { f.light->SetSpotExponent(-1); }},
      {"LinearAttenuation", [&] { f.light->SetLinearAttenuation(-0.5f); }},
  };
  for (const Case& c : cases) {
    try {
      c.set();
      ADD_FAILURE() << c.property << " took a value out of range";
    } catch (const ERangeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.property), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(f.cube->Size(), 1.0f);
  EXPECT_EQ(f.cube->Segments(), 32);
  EXPECT_EQ(f.light->SpotCutoff(), 180.0f);
  // A light goes on a world only; nothing on itself or inside itself.
  EXPECT_THROW(f.light->SetParentComponent(f.cube), EComponentError);
  EXPECT_THROW(f.cube->SetParentComponent(f.inner), EComponentError);
  EXPECT_THROW(f.cube->SetParentComponent(f.cube), EComponentError);
  EXPECT_EQ(f.cube->GetParentComponent(), f.world);
}

TEST(WorldStream, EachChangeIsAnnouncedToTheViewsAndFreeingEitherSideClearsTheLinks) {
  auto f = std::make_unique<TWorldFixture>();
  ChangeCounter counter;
  f->world->AddChangeListener(counter.Handler());
  f->inner->Color()->SetRed(0.1f);
  f->light->Position()->SetY(2);
  f->world->Ambient()->SetBlue(1);
  f->cube->SetShape(msSphere);
  f->cube->SetShape(msSphere);  // no change
  EXPECT_EQ(counter.count, 4);

  auto* view = new TOGLOffscreenView(&f->form);
  view->SetWorld(f->world);
  delete f->cube;  // takes Inner1 with it
  EXPECT_EQ(f->form.FindComponent("Inner1"), nullptr);
  EXPECT_EQ(f->world->Items().size(), 1u);
  EXPECT_EQ(counter.count, 5);
  f->world->RemoveChangeListener(counter.Handler());
  delete f->world;  // takes Light1
  EXPECT_EQ(f->form.FindComponent("Light1"), nullptr);
  EXPECT_EQ(view->World(), nullptr);

  // The view first: the world goes on without it.
  TWorldFixture g;
  auto* other = new TOGLOffscreenView(&g.form);
  other->SetWorld(g.world);
  delete other;
  g.cube->SetShape(msCube);
  // The owner freed first frees world and items in any order.
  f.reset();
}

TEST(WorldStream, AModelFileThatCannotBeLoadedIsReportedThroughTheReaderAndTheMeshIsEmpty) {
  std::string text =
      "object Form: TWorldForm\n"
      "  object World1: TOGLWorld\n"
      "    object Model1: TOGLMesh\n"
      "      ModelFile = 'no-such-model.glb'\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::vector<uint8_t> bytes = Binary(text);
  TWorldForm form;
  TBinaryReader reader(bytes);
  reader.SetBaseDirectory("/nonexistent-folder");
  reader.ReadRootComponent(&form);
  auto* mesh = dynamic_cast<TOGLMesh*>(form.FindComponent("Model1"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->Model().primitives.empty());
  ASSERT_EQ(reader.Problems().size(), 1u);
  EXPECT_NE(reader.Problems()[0].find("Model1.ModelFile"), std::string::npos) << reader.Problems()[0];
  const std::string resolved = (std::filesystem::path("/nonexistent-folder") / "no-such-model.glb").string();
  EXPECT_NE(reader.Problems()[0].find(resolved), std::string::npos) << reader.Problems()[0];
  EXPECT_EQ(mesh->ModelPath(), resolved);
  // Outside reading the setter raises, and the mesh stays empty.
  EXPECT_THROW(mesh->SetModelFile("also-missing.obj"), EModelError);
  EXPECT_TRUE(mesh->Model().primitives.empty());
}

}  // namespace
