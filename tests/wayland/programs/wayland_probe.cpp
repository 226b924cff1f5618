// wayland-probe LOG [--turn] [--controller] [--capture FILE SCALE] [--es]
// [--share-offscreen]: the
// demo's form as cube-demo shows it, with its timer stopped (the cube stays
// at the demo's start angle, 45 degrees) unless --turn is given; with
// --capture, the view's CaptureFrame saved to FILE as PNG once the form is
// shown and the view's ScaleFactor is SCALE (looked at every 20 ms: the
// compositor says the scale when it likes), then "saved" in LOG ("capture
// failed: WHY" when the view raises); and a line in LOG for every key, text, wheel, crossing
// and button event the form (keys) and its view (the rest) get, written at once:
//   "down 65", "up 65", "press é", "wheel -120", "hwheel 120",
//   "mouse-in", "mouse-out", "button-down 0 @10,20", "button-up 0 @10,20",
//   "scale 2" (the view's ScaleFactor, with its first event).
// With --controller, a camera controller steers the view's camera, the view
// has the keyboard (its key events are logged as the form's are) and its
// wheel handler leaves the notch to the controller; F1's key down is
// preceded by the camera's state as the earlier input left it:
//   "camera turn 10.00 tilt -18.43 distance 63.246" (Rotation Y and X,
//   distance from the target).
// With --es the view asks for an OpenGL ES 3.0 context, and the context it
// got is logged once it has one: "context es 3.0" (or "context gl 3.0").
// With --share-offscreen, once the view has its context, an offscreen
// surface asked to share with it: "offscreen shared", or "offscreen
// refused: WHY".
// Exits 0 when the form is closed, 1 with a message on an error.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "components/ogl_camera_controller.h"
#include "demo/main_form.h"
#include "framework/windowing/forms.h"
#include "platform/platform.h"

namespace {
std::FILE* g_log = nullptr;
bool g_scaled = false;

void Line(const std::string& text) {
  if (!g_scaled && Form1 && Form1->GL1) {
    g_scaled = true;
    std::fprintf(g_log, "scale %g\n", Form1->GL1->ScaleFactor());
  }
  std::fprintf(g_log, "%s\n", text.c_str());
  std::fflush(g_log);
}

struct Logger : TObject {
  std::string capture;
  double captureScale = 1;
  TOGLCamera* camera = nullptr;  // with --controller
  void CameraLine() {
    if (!camera) return;
    float x = camera->Position()->X(), y = camera->Position()->Y(), z = camera->Position()->Z();
    char text[128];
    std::snprintf(text, sizeof text, "camera turn %.2f tilt %.2f distance %.3f", camera->Rotation()->Y(),
                  camera->Rotation()->X(), std::sqrt(x * x + y * y + z * z));
    Line(text);
  }
  void Capture(TObject* sender) {
    TOGLView* v = Form1->GL1;
    if (!v->HandleAllocated() || v->ScaleFactor() != captureScale) return;
    static_cast<TTimer*>(sender)->SetEnabled(false);
    try {
      v->SaveFrame(capture);
    } catch (const std::exception& e) {
      Line(std::string("capture failed: ") + e.what());
      return;
    }
    Line("saved");
  }
  void Context(TObject* sender) {
    TOGLView* v = Form1->GL1;
    if (!v->HandleAllocated() || v->ActualContextMajorVersion() == 0) return;
    static_cast<TTimer*>(sender)->SetEnabled(false);
    Line(std::string("context ") + (v->ActualContextAPI() == caOpenGLES ? "es " : "gl ") +
         std::to_string(v->ActualContextMajorVersion()) + "." + std::to_string(v->ActualContextMinorVersion()));
  }
  void ShareOffscreen(TObject* sender) {
    TOGLView* v = Form1->GL1;
    if (!v->HandleAllocated() || !v->RC()) return;
    static_cast<TTimer*>(sender)->SetEnabled(false);
    platform::ContextRequest request;
    request.shareWith = v->RC();
    platform::OffscreenId surface = platform::CreateOffscreen(8, 8, {}, request);
    Line(surface ? "offscreen shared" : "offscreen refused: " + platform::LastOffscreenError());
    platform::DestroyOffscreen(surface);
  }
  void KeyDown(TObject*, TKey& key, TShiftState) {
    if (key == vkF1) CameraLine();
    Line("down " + std::to_string(key));
  }
  void KeyUp(TObject*, TKey& key, TShiftState) { Line("up " + std::to_string(key)); }
  void Typed(TObject*, std::string& text) { Line("press " + text); }
  void Wheel(TObject*, TShiftState, int delta, TPoint, bool& handled) {
    Line("wheel " + std::to_string(delta));
    handled = !camera;
  }
  void HWheel(TObject*, TShiftState, int delta, TPoint, bool& handled) {
    Line("hwheel " + std::to_string(delta));
    handled = true;
  }
  void In(TObject*) { Line("mouse-in"); }
  void Out(TObject*) { Line("mouse-out"); }
  void Down(TObject*, TMouseButton b, TShiftState, int x, int y) { Button("button-down", b, x, y); }
  void Up(TObject*, TMouseButton b, TShiftState, int x, int y) { Button("button-up", b, x, y); }
  void Button(const char* what, TMouseButton b, int x, int y) {
    Line(std::string(what) + " " + std::to_string(int(b)) + " @" + std::to_string(x) + "," + std::to_string(y));
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: wayland-probe LOG [--turn] [--controller] [--capture FILE SCALE] [--es] "
                         "[--share-offscreen]\n");
    return 2;
  }
  g_log = std::fopen(argv[1], "w");
  if (!g_log) {
    std::perror(argv[1]);
    return 1;
  }
  bool turn = false, controller = false, es = false, share = false;
  std::string capture;
  double captureScale = 1;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--turn") turn = true;
    else if (arg == "--controller") controller = true;
    else if (arg == "--es") es = true;
    else if (arg == "--share-offscreen") share = true;
    else if (arg == "--capture" && i + 2 < argc) {
      capture = argv[++i];
      captureScale = std::atof(argv[++i]);
    }
  }
  try {
    TApplication application;
    application.Initialize();
    application.CreateForm(Form1);
    if (!turn) Form1->Timer1->SetEnabled(false);
    Logger logger;
    TOGLView* v = Form1->GL1;
    if (es) {
      v->SetContextAPI(caOpenGLES);
      v->SetContextVersion(3, 0);
      auto* timer = new TTimer(Form1);
      timer->SetInterval(20);
      timer->SetOnTimer(TNotifyEvent::Bind<&Logger::Context>(&logger));
      timer->SetEnabled(true);
    }
    if (share) {
      auto* timer = new TTimer(Form1);
      timer->SetInterval(20);
      timer->SetOnTimer(TNotifyEvent::Bind<&Logger::ShareOffscreen>(&logger));
      timer->SetEnabled(true);
    }
    // The view takes no focus (no TabStop): keys go to the form.
    Form1->SetOnKeyDown(TKeyEvent::Bind<&Logger::KeyDown>(&logger));
    Form1->SetOnKeyUp(TKeyEvent::Bind<&Logger::KeyUp>(&logger));
    Form1->SetOnKeyPress(TKeyPressEvent::Bind<&Logger::Typed>(&logger));
    v->SetOnMouseWheel(TMouseWheelEvent::Bind<&Logger::Wheel>(&logger));
    v->SetOnMouseWheelHorz(TMouseWheelEvent::Bind<&Logger::HWheel>(&logger));
    v->SetOnMouseEnter(TNotifyEvent::Bind<&Logger::In>(&logger));
    v->SetOnMouseLeave(TNotifyEvent::Bind<&Logger::Out>(&logger));
    v->SetOnMouseDown(TMouseEvent::Bind<&Logger::Down>(&logger));
    v->SetOnMouseUp(TMouseEvent::Bind<&Logger::Up>(&logger));
    if (controller) {
      // The target is the origin, where the cube stands.
      auto* steer = new TOGLCameraController(Form1);
      steer->SetView(v);
      steer->SetCamera(v->Camera());
      logger.camera = v->Camera();
      v->SetTabStop(true);
      v->SetOnKeyDown(TKeyEvent::Bind<&Logger::KeyDown>(&logger));
      v->SetOnKeyUp(TKeyEvent::Bind<&Logger::KeyUp>(&logger));
      Form1->SetOnKeyDown({});
      Form1->SetOnKeyUp({});
      v->SetFocus();
    }
    if (!capture.empty()) {
      logger.capture = capture;
      logger.captureScale = captureScale;
      auto* timer = new TTimer(Form1);
      timer->SetInterval(20);
      timer->SetOnTimer(TNotifyEvent::Bind<&Logger::Capture>(&logger));
      timer->SetEnabled(true);
    }
    application.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wayland-probe: %s\n", e.what());
    return 1;
  }
  std::fclose(g_log);
  return 0;
}
