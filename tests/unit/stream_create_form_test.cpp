// Application.CreateForm with stored definitions: the resource named after
// the form's class is read (children, fields, events, references) before
// OnCreate runs; a bad definition frees the form and leaves nothing behind;
// a form without a definition is used as its constructor made it. Forms here
// hold no controls, so no display is needed.
#include <gtest/gtest.h>

#include "framework/windowing/timer.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"
#include "framework/core/props.h"
#include "stream_fixture.h"

namespace {

// A form with one published child and two handlers. FormCreate writes down what it finds, so a
// test can look afterwards at the state as it was during OnCreate.
class TTimerForm : public TForm {
  FW_CLASS(TTimerForm, TForm)
  static TPublished<TTimerForm> Published();
 public:
  explicit TTimerForm(TComponent* owner) : TForm(owner) {}
  // Set by the reader when a definition holds an object named Clock; it stays null for a form
  // built without one.
  TTimer* Clock = nullptr;
  // What FormCreate found when it ran.
  bool sawClock = false, clockLoaded = false, clockRunning = false;
  std::string caption;
  // The null checks matter for TCodeForm, which runs this handler without a Clock. A cleared
  // csLoading shows that the child's loading had ended, and TimerActive that its timer was already
  // running.
  void FormCreate(TObject*) {
    sawClock = Clock != nullptr;
    clockLoaded = Clock && !Clock->ComponentState().Contains(csLoading);
    clockRunning = Clock && message_loop::TimerActive(Clock);
    caption = Caption();
  }
  // Empty because the definitions just need the name to resolve.
  void ClockTick(TObject*) {}
};

TPublished<TTimerForm> TTimerForm::Published() {
  static const TFieldInfo fields[] = {FW_FIELD(TTimerForm, Clock)};
  static const TMethodInfo methods[] = {FW_METHOD(TTimerForm, FormCreate), FW_METHOD(TTimerForm, ClockTick)};
  return {{{}, fields, methods}};
}

// Same class shape, with a definition that names a method it lacks.
class TBrokenForm : public TTimerForm {
  // A class name of its own gives it a resource of its own, TBROKENFORM.
  FW_CLASS(TBrokenForm, TTimerForm)
 public:
  using TTimerForm::TTimerForm;
};

class TCodeForm : public TTimerForm {
  FW_CLASS(TCodeForm, TTimerForm)
 public:
  explicit TCodeForm(TComponent* owner) : TTimerForm(owner) {
    SetCaption("made in code");
    // Bound here because no definition is read for this class. The caption that FormCreate records
    // then proves that OnCreate ran.
    SetOnCreate(TNotifyEvent::Bind<&TTimerForm::FormCreate>(this));
  }
};

// Compiled during static initialisation. The registrations below use these constants and must stay
// after them, since such objects in one source file are initialised in the order of their
// definitions.
const std::vector<uint8_t> kTimerFormDefinition = FormTextToBinary(
    "object TimerForm: TTimerForm\n"
    "  Caption = 'Timers'\n"
    "  OnCreate = FormCreate\n"
    "  object Clock: TTimer\n"
    "    Interval = 25\n"
    "    OnTimer = ClockTick\n"
    "  end\n"
    "end\n");
// ClockTock is a valid identifier, so the text compiles; the reader finds the fault when it looks
// the method up.
const std::vector<uint8_t> kBrokenFormDefinition = FormTextToBinary(
    "object BrokenForm: TBrokenForm\n"
    "  OnCreate = FormCreate\n"
    "  object Clock: TTimer\n"
    "    OnTimer = ClockTock\n"
    "  end\n"
    "end\n");
// Definitions stored as text, comments and all.
class TTextForm : public TTimerForm {
  // Publishes nothing itself; the inherited Clock field is still filled.
  FW_CLASS(TTextForm, TTimerForm)
 public:
  using TTimerForm::TTimerForm;
};
class TBadTextForm : public TTimerForm {
  FW_CLASS(TBadTextForm, TTimerForm)
 public:
  using TTimerForm::TTimerForm;
};
const std::string kTextFormDefinition =
    "object TextForm: TTextForm  // stored as text\n"
    "  Caption = 'From text'\n"
    "  object Clock: TTimer\n"
    "    Interval = 40  // ms\n"
    "  end\n"
    "end\n";
const std::string kBadTextFormDefinition =
    "object BadTextForm: TBadTextForm\n"
    "  object Clock: TTimer\n"
    "    // the reader finds what the text form cannot see:\n"
    "    Intervall = 40\n"
    "  end\n"
    "end\n";
// The resource name is the class name in capitals. The two text forms register their characters as
// bytes without compiling them, and size() leaves out the terminating zero.
const TResourceRegistration kTextFormResource(
    "TTEXTFORM", {reinterpret_cast<const uint8_t*>(kTextFormDefinition.data()), kTextFormDefinition.size()});
const TResourceRegistration kBadTextFormResource(
    "TBADTEXTFORM", {reinterpret_cast<const uint8_t*>(kBadTextFormDefinition.data()), kBadTextFormDefinition.size()});
const TResourceRegistration kTimerFormResource("TTIMERFORM", kTimerFormDefinition);
const TResourceRegistration kBrokenFormResource("TBROKENFORM", kBrokenFormDefinition);

}  // namespace

TEST(StreamCreateForm, ReadsTheDefinitionBeforeOnCreate) {
  TApplication app;
  TTimerForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(app.MainForm(), form);
  EXPECT_EQ(form->Name(), "TimerForm");
  ASSERT_NE(form->Clock, nullptr);
  EXPECT_EQ(form->Clock->Interval(), 25);
  EXPECT_TRUE(form->sawClock);
  EXPECT_TRUE(form->clockLoaded);
  EXPECT_TRUE(form->clockRunning);
  EXPECT_EQ(form->caption, "Timers");
}

TEST(StreamCreateForm, ABadDefinitionFreesTheFormAndRaises) {
  TApplication app;
  TBrokenForm* form = nullptr;
  try {
    app.CreateForm(form);
    FAIL() << "created";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("BrokenForm.Clock.OnTimer: unknown method 'ClockTock' of TBrokenForm"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(app.ComponentCount(), 0);
  EXPECT_EQ(app.MainForm(), nullptr);
  // The application goes on: the next form becomes the main form.
  TTimerForm* good = nullptr;
  app.CreateForm(good);
  EXPECT_EQ(app.MainForm(), good);
}

TEST(StreamCreateForm, AFormWithoutADefinitionIsUsedAsItsConstructorMadeIt) {
  TApplication app;
  TCodeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->caption, "made in code");
  EXPECT_EQ(form->ComponentCount(), 0);
}

TEST(StreamCreateForm, ATextDefinitionIsReadAndItsErrorsNameLineAndColumn) {
  TApplication app;
  TTextForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "From text");
  ASSERT_NE(form->Clock, nullptr);
  EXPECT_EQ(form->Clock->Interval(), 40);

  TBadTextForm* bad = nullptr;
  try {
    app.CreateForm(bad);
    FAIL() << "created";
  } catch (const EStreamReadError& e) {
    // Found in the converted stream, reported in the text.
    EXPECT_EQ(e.Line(), 4u) << e.what();
    EXPECT_EQ(e.Column(), 5u) << e.what();
    EXPECT_EQ(e.Offset(), kBadTextFormDefinition.find("Intervall"));
    EXPECT_EQ(std::string(e.what()),
              "BadTextForm.Clock.Intervall: unknown property 'Intervall' of TTimer at line 4, column 5 (byte " +
                  std::to_string(e.Offset()) + ")");
  }
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(app.ComponentCount(), 1);
}
