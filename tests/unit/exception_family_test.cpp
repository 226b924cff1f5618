// One exception family: a program catches Exception and gets the platform's
// failures (a window asked for before the platform is open; on X11 an
// unreachable display) as well as the framework's (a malformed form stream),
// each with its own subsystem or place at the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "framework/core/exceptions.h"
#include "framework/streams/binary_reader.h"
#include "framework/windowing/forms.h"
#ifndef _WIN32
#include "tests/support/scoped_env.h"
#endif

namespace {

template <class F>
std::string CaughtAsException(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

// What the window system says of a window asked for before it is open.
#ifdef _WIN32
const char* const kNotOpen = "Win32: the platform is not open";
#else  // the first of the build's backends: Wayland's
const char* const kNotOpen = "Wayland: no compositor connection is open";
#endif

TEST(ExceptionFamily, PlatformAndFrameworkErrorsShareOneBase) {
  {
    TForm form(nullptr);  // no application: the platform is not open
    std::string message = CaughtAsException([&] { form.HandleNeeded(); });
    EXPECT_EQ(message, kNotOpen);
    EXPECT_THROW(form.HandleNeeded(), EOSError);
    EXPECT_FALSE(form.HandleAllocated());
  }
  TForm form(nullptr);
  const uint8_t notAStream[] = {'T', 'P', 'F', '1'};
  std::string message = CaughtAsException([&] { ReadComponentStream(notAStream, &form); });
  EXPECT_NE(message.find("byte 0"), std::string::npos) << message;
  EXPECT_THROW(ReadComponentStream(notAStream, &form), EReadError);
}

#ifndef _WIN32
TEST(ExceptionFamily, AnUnreachableDisplayIsAPlatformError) {
  ScopedEnv display("DISPLAY", ":987");  // no server there: the connection fails
  TApplication app;
  std::string message = CaughtAsException([&] { app.Initialize(); });
  EXPECT_EQ(message.rfind("X11: cannot open display ':987'", 0), 0u) << message;
  EXPECT_THROW(app.Initialize(), EOSError);
}
#endif

}  // namespace
