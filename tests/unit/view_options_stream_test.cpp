// The views' rendering options (and the camera's RotationMatrix) in form
// streams and setters, without a display: every option set survives write,
// read and write byte for byte,
// in a window view and in an offscreen one; defaults are never written; values out of range, unknown profile names and
// sharing with oneself or in a cycle are refused, naming the property (and,
// in a stream, the byte), with the old value kept.
#include <gtest/gtest.h>

#include "components/ogl_offscreen_view.h"
#include "components/ogl_view.h"
#include "framework/core/exceptions.h"
#include "framework/core/props.h"
#include "framework/streams/definition_reader.h"
#include "tests/unit/stream_fixture.h"

namespace {

// A form with the handlers the option events can be bound to by name.
class TOptionsForm : public THeadlessForm {
  // Registered as a class of its own, so the stream's root record can name TOptionsForm, as the
  // text built by ViewForm does.
  FW_CLASS(TOptionsForm, THeadlessForm)
  static TPublished<TOptionsForm> Published();
 public:
  // The handlers are empty because the tests only compare which object a handler is bound to and
  // which name it is stored under.
  void ViewDebug(TObject*, uint32_t, uint32_t, uint32_t, uint32_t, const std::string&) {}
  void ViewCreated(TObject*) {}
};

}  // namespace

TPublished<TOptionsForm> TOptionsForm::Published() {
  static const TMethodInfo methods[] = {
      FW_METHOD(TOptionsForm, ViewDebug),
      FW_METHOD(TOptionsForm, ViewCreated),
  };
  return {{{}, {}, methods}};
}

namespace {

// A named form that owns and parents two named views. Names are needed because ShareWith is stored
// as the other view's name. The form frees the views it owns, hence no destructor here, and a test
// may still delete one view itself.
struct TwoViews {
  TOptionsForm form;
  TOGLView* first;
  TOGLView* second;
  TwoViews() {
    form.SetName("Form");
    first = new TOGLView(&form);
    first->SetName("First");
    first->SetParent(&form);
    second = new TOGLView(&form);
    second->SetName("Second");
    second->SetParent(&form);
  }
};

TEST(ViewOptionsStream, EveryOptionSetIsWrittenReadAndWrittenAlike) {
  TwoViews v;
  TOGLView* view = v.second;
  view->SetSamples(4);
  view->SetSRGB(true);
  view->SetStencilBits(8);
  view->SetAlphaBits(8);
  view->SetContextVersion(4, 5);
  view->SetContextProfile(cpCore);
  view->SetContextAPI(caOpenGLES);
  view->SetDebugContext(true);
  view->SetSwapInterval(-1);
  view->SetShareWith(v.first);
  view->SetShareContext(true);
  view->SetOnDebugMessage(TDebugMessageEvent::Bind<&TOptionsForm::ViewDebug>(&v.form));
  view->SetOnContextCreated(TNotifyEvent::Bind<&TOptionsForm::ViewCreated>(&v.form));
  std::vector<uint8_t> bytes = WriteComponentStream(&v.form);
  std::vector<std::string> lines = EntryLines(bytes);
  for (const char* entry :
       {"Samples = 4", "SRGB = True", "StencilBits = 8", "AlphaBits = 8", "ContextMajorVersion = 4",
        "ContextMinorVersion = 5", "ContextProfile = cpCore", "ContextAPI = caOpenGLES", "DebugContext = True",
        "SwapInterval = -1",
        "ShareWith = First", "ShareContext = True", "OnDebugMessage = ViewDebug", "OnContextCreated = ViewCreated"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), entry), 1) << entry << "\n" << FormBinaryToText(bytes);

  TOptionsForm copy;
  ReadComponentStream(bytes, &copy);
  auto* second = dynamic_cast<TOGLView*>(copy.FindComponent("Second"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ShareWith(), copy.FindComponent("First"));
  EXPECT_EQ(second->ContextMajorVersion(), 4);
  EXPECT_EQ(second->ContextMinorVersion(), 5);
  EXPECT_EQ(second->ContextAPI(), caOpenGLES);
  EXPECT_EQ(WriteComponentStream(&copy), bytes);
}

TEST(ViewOptionsStream, DefaultsAreNotWritten) {
  TwoViews v;
  std::string text = FormBinaryToText(WriteComponentStream(&v.form));
  for (const char* name : {"Samples", "SRGB", "StencilBits", "AlphaBits", "ContextMajorVersion",
                           "ContextMinorVersion", "ContextProfile", "ContextAPI", "DebugContext", "SwapInterval",
                           "ShareWith",
                           "ShareContext", "OnDebugMessage"})
    EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;
}

TEST(ViewOptionsStream, AnOffscreenViewsOptionsAreWrittenReadAndWrittenAlike) {
  TOptionsForm form;
  form.SetName("Form");
  auto* view = new TOGLOffscreenView(&form);
  view->SetName("Shot");
  std::string plain = FormBinaryToText(WriteComponentStream(&form));
  const char* const names[] = {"Samples", "SRGB", "StencilBits", "AlphaBits", "ContextMajorVersion",
                               "ContextMinorVersion", "ContextProfile", "ContextAPI", "DebugContext",
                               "OnDebugMessage"};
  for (const char* name : names) EXPECT_EQ(plain.find(name), std::string::npos) << name << "\n" << plain;

  view->SetSamples(4);
  view->SetSRGB(true);
  view->SetStencilBits(8);
  view->SetAlphaBits(8);
  view->SetContextVersion(3, 3);
  view->SetContextProfile(cpCore);
  view->SetContextAPI(caOpenGLES);
  view->SetDebugContext(true);
  view->SetOnDebugMessage(TDebugMessageEvent::Bind<&TOptionsForm::ViewDebug>(&form));
  std::vector<uint8_t> bytes = WriteComponentStream(&form);
  std::vector<std::string> lines = EntryLines(bytes);
  for (const char* entry : {"Samples = 4", "SRGB = True", "StencilBits = 8", "AlphaBits = 8",
                            "ContextMajorVersion = 3", "ContextMinorVersion = 3", "ContextProfile = cpCore",
                            "ContextAPI = caOpenGLES",
                            "DebugContext = True", "OnDebugMessage = ViewDebug"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), entry), 1) << entry << "\n" << FormBinaryToText(bytes);

  TOptionsForm copy;
  ReadComponentStream(bytes, &copy);
  auto* shot = dynamic_cast<TOGLOffscreenView*>(copy.FindComponent("Shot"));
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->SRGB());
  EXPECT_EQ(shot->StencilBits(), 8);
  EXPECT_EQ(shot->ContextProfile(), cpCore);
  EXPECT_EQ(shot->ContextAPI(), caOpenGLES);
  EXPECT_EQ(shot->OnDebugMessage().Data(), &copy);
  EXPECT_EQ(WriteComponentStream(&copy), bytes);
}

// formshot's copy of a window view's options into its offscreen view: each
// option both publish comes across, through the tables.
TEST(ViewOptionsStream, AnOffscreenViewTakesAWindowViewsOptions) {
  TwoViews v;
  TOGLView* view = v.first;
  view->SetSamples(4);
  view->SetSRGB(true);
  view->SetStencilBits(8);
  view->SetAlphaBits(2);
  view->SetContextVersion(4, 6);
  view->SetContextProfile(cpCore);
  view->SetContextAPI(caOpenGLES);
  view->SetDebugContext(true);
  TOptionsForm form;
  form.SetName("Form");
  auto* shot = new TOGLOffscreenView(&form);
  shot->SetName("Shot");
  shot->SetContextVersion(2, 1);  // replaced, whatever it was
  shot->AssignContextOptions(*view);
  auto options = [](const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
      for (const char* name : {"Samples", "SRGB", "StencilBits", "AlphaBits", "ContextMajorVersion",
                               "ContextMinorVersion", "ContextProfile", "ContextAPI", "DebugContext"})
        if (line.rfind(std::string(name) + " = ", 0) == 0) kept.push_back(line);
    return kept;
  };
  std::vector<std::string> want = options(EntryLines(WriteComponentStream(&v.form)));
  EXPECT_EQ(want.size(), 9u);
  EXPECT_EQ(options(EntryLines(WriteComponentStream(&form))), want);
}

struct BadSetting {
  const char* name;
  void (*set)(TOGLView&);
  const char* property;
};
const BadSetting kBadSettings[] = {
    {"negative samples", [](TOGLView& v) { v.SetSamples(-1); }, "Samples"},
    {"too many samples", [](TOGLView& v) { v.SetSamples(33); }, "Samples"},
    {"negative stencil", [](TOGLView& v) { v.SetStencilBits(-8); }, "StencilBits"},
    {"alpha too deep", [](TOGLView& v) { v.SetAlphaBits(64); }, "AlphaBits"},
    {"major 9", [](TOGLView& v) { v.SetContextMajorVersion(9); }, "ContextMajorVersion"},
    {"minor of legacy", [](TOGLView& v) { v.SetContextMinorVersion(9); }, "ContextMinorVersion"},
    {"version 9.9", [](TOGLView& v) { v.SetContextVersion(9, 9); }, "ContextMajorVersion"},
    {"version 3.9", [](TOGLView& v) { v.SetContextVersion(3, 9); }, "ContextMinorVersion"},
    {"version 0.1", [](TOGLView& v) { v.SetContextVersion(0, 1); }, "ContextMinorVersion"},
    {"profile 7", [](TOGLView& v) { v.SetContextProfile(TContextProfile(7)); }, "ContextProfile"},
    {"API 2", [](TOGLView& v) { v.SetContextAPI(TContextAPI(2)); }, "ContextAPI"},
    {"swap interval -5", [](TOGLView& v) { v.SetSwapInterval(-5); }, "SwapInterval"},
};

TEST(ViewOptionsStream, SettersRefuseValuesOutOfRangeAndKeepTheOldOne) {
  for (const BadSetting& c : kBadSettings) {
    SCOPED_TRACE(c.name);
    THeadlessForm form;
    auto* view = new TOGLView(&form);
    view->SetName("GL1");
    // A value other than the default, so it shows up in the stream and a lost old value would
    // change the bytes.
    view->SetSamples(2);
    view->SetContextVersion(3, 3);
    // Going back to 0.0 has to be accepted, and it leaves major 0 as the starting point for the
    // case that sets only the minor.
    view->SetContextVersion(0, 0);
    std::vector<uint8_t> before = WriteComponentStream(&form);
    try {
      c.set(*view);
      ADD_FAILURE() << "accepted";
    } catch (const ERangeError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("GL1.") + c.property + ":"), std::string::npos) << e.what();
    }
    // Equal bytes show that a refused call changed nothing, not even in part: after the refused
    // 3.9 the major must still be 0, not 3.
    EXPECT_EQ(WriteComponentStream(&form), before);
  }
}

TEST(ViewOptionsStream, SharingWithItselfOrInACycleIsRefused) {
  TwoViews v;
  EXPECT_THROW(v.first->SetShareWith(v.first), EInvalidOperation);
  EXPECT_EQ(v.first->ShareWith(), nullptr);
  auto* third = new TOGLView(&v.form);
  third->SetName("Third");
  v.first->SetShareWith(v.second);
  v.second->SetShareWith(third);
  try {
    // The chain is First to Second to Third, so this link would close it. The check therefore has
    // to follow the whole chain, not just the direct partner.
    third->SetShareWith(v.first);
    ADD_FAILURE() << "a cycle was accepted";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(std::string(e.what()).find("Third.ShareWith"), std::string::npos) << e.what();
  }
  EXPECT_EQ(third->ShareWith(), nullptr);
  // Freeing a view clears the references to it, either way.
  delete v.second;
  EXPECT_EQ(v.first->ShareWith(), nullptr);
  // The same call that was refused above: with Second gone, First shares with nobody and the link
  // no longer closes a cycle.
  third->SetShareWith(v.first);
  EXPECT_EQ(third->ShareWith(), v.first);
}

// A form's text with one view, then the same with extra entries in the view.
std::string ViewForm(const std::string& entries) {
  // The entries are spliced in as they are, so each needs its own indentation and line break.
  // Second shares with First in every form built here, which is why a First that shares with
  // Second makes a cycle.
  return "object Form: TOptionsForm\n"
         "  object First: TOGLView\n" +
         entries +
         "  end\n"
         "  object Second: TOGLView\n"
         "    ShareWith = First\n"
         "  end\n"
         "end\n";
}

TEST(ViewOptionsStream, AStreamWithBadOptionsNamesThePropertyAndTheByte) {
  struct Case {
    const char* entries;
    const char* where;
    const char* what;
  } cases[] = {
      {"    Samples = -3\n", "Form.First.Samples", "out of range"},
      {"    ContextMajorVersion = 9\n", "Form.First.ContextMajorVersion", "out of range"},
      {"    ContextMajorVersion = 3\n    ContextMinorVersion = 9\n", "Form.First.ContextMinorVersion",
       "out of range"},
      {"    ContextProfile = cpEmbedded\n", "Form.First.ContextProfile", "unknown TContextProfile value 'cpEmbedded'"},
      {"    ShareWith = First\n", "Form.First.ShareWith", "cannot share with itself"},
      {"    ShareWith = Second\n", "Form.Second.ShareWith", "a cycle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    std::vector<uint8_t> bytes = Binary(ViewForm(c.entries));
    TOptionsForm form;
    try {
      ReadComponentStream(bytes, &form);
      ADD_FAILURE() << "read without error";
    } catch (const EStreamReadError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.where), std::string::npos) << message;
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
      EXPECT_NE(message.find(" at byte "), std::string::npos) << message;
      EXPECT_GT(e.Offset(), 0u);
      EXPECT_LT(e.Offset(), bytes.size());
    }
    EXPECT_EQ(form.ComponentCount(), 0);  // nothing half-read is left
  }
}

// The camera's RotationMatrix: not written at its default, written, read and
// written alike otherwise.
TEST(ViewOptionsStream, TheCamerasRotationMatrixIsWrittenOnlyWhenSet) {
  TOptionsForm form;
  form.SetName("Form");
  auto* camera = new TOGLCamera(&form);
  camera->SetName("Eye");
  EXPECT_EQ(FormBinaryToText(WriteComponentStream(&form)).find("RotationMatrix"), std::string::npos);
  camera->SetRotationMatrix(rmModelView);
  std::vector<uint8_t> bytes = WriteComponentStream(&form);
  std::vector<std::string> lines = EntryLines(bytes);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RotationMatrix = rmModelView"), 1) << FormBinaryToText(bytes);
  TOptionsForm copy;
  ReadComponentStream(bytes, &copy);
  auto* read = dynamic_cast<TOGLCamera*>(copy.FindComponent("Eye"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->RotationMatrix(), rmModelView);
  EXPECT_EQ(WriteComponentStream(&copy), bytes);
}

// Enumerated values no such property has, in a text definition: the error
// names the property and the value's line and column, and nothing is left.
TEST(ViewOptionsStream, UnknownEnumeratedValuesInATextNameThePropertyLineAndColumn) {
  struct Case {
    const char* object;
    const char* entry;
    const char* what;
  } cases[] = {
      {"Eye: TOGLCamera", "RotationMatrix = rmSideways", "Form.Eye.RotationMatrix: unknown TRotationMatrix value"},
      {"Eye: TOGLCamera", "RotationMatrix = 1", "Form.Eye.RotationMatrix"},
      {"GL1: TOGLView", "ContextAPI = caVulkan", "Form.GL1.ContextAPI: unknown TContextAPI value"},
      {"Shot: TOGLOffscreenView", "ContextAPI = caOpenGLES2", "Form.Shot.ContextAPI: unknown TContextAPI value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string text = std::string("object Form: TOptionsForm\n  object ") + c.object + "\n    " + c.entry +
                       "\n  end\nend\n";
    TOptionsForm form;
    try {
      ReadComponentText(text, &form);
      ADD_FAILURE() << "read without error";
    } catch (const EStreamReadError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
      // At the value, after the four spaces and "Name = ".
      const size_t column = 5 + std::string(c.entry).find("= ") + 2;
      EXPECT_EQ(e.Line(), 3u) << message;
      EXPECT_EQ(e.Column(), column) << message;
      EXPECT_NE(message.find("at line 3, column " + std::to_string(column)), std::string::npos) << message;
    }
    EXPECT_EQ(form.ComponentCount(), 0);
  }
}

}  // namespace
