// The real demo form on an X server: Application.CreateForm builds Form1 from
// its embedded definition without making a window (showing it makes the
// windows and the rendering context), runs FormCreate, and the form written
// back out is the definition byte for byte.
#include <gtest/gtest.h>

#include "demo/main_form.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/resources.h"
#include "framework/core/fpu.h"

TEST(StreamDemoForm, CreateFormBuildsForm1FromItsDefinition) {
  TApplication application;
  Set8087CW(kDefault8087CW);
  application.Initialize();
  Angle = 0;
  application.CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(application.MainForm(), Form1);
  EXPECT_EQ(Angle, 45);  // FormCreate ran after the definition was read
  ASSERT_TRUE(Form1->GL1 && Form1->Camera1 && Form1->Timer1);
  EXPECT_EQ(Form1->GL1->Camera(), Form1->Camera1);
  // Reading made no window (the settings' announcements asked for repaints
  // only); showing the form makes the view's, its context with it.
  EXPECT_FALSE(Form1->HandleAllocated());
  EXPECT_FALSE(Form1->GL1->HandleAllocated());
  Form1->Show();
  EXPECT_TRUE(Form1->GL1->IsContextValid());
  EXPECT_EQ(Form1->Caption(), "Form1");

  auto stored = FindResource("TFORM1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 1066u);
  std::vector<uint8_t> written = WriteComponentStream(Form1);
  EXPECT_EQ(written, std::vector<uint8_t>(stored->begin(), stored->end()));
}
