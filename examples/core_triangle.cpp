// core-triangle: a TOGLView on an OpenGL 3.3 core-profile context, with a
// camera, the view's lighting and a linear fog; a 10 ms timer turns a
// triangle drawn by the program's own shader, which starts with the view's
// ShaderPrelude() and so sees the camera (oglProjection, oglView), the
// lights (oglLight) and the fog (oglFog) of the view's settings.
// Runs until its window is closed; with OGLVIEW_EXAMPLE_FRAMES=N set it
// closes itself after N frames, and exits 1 if it could not draw them.
// --help prints the usage, --version the version.
//
// Needs: the installed oglview package (libepoxy comes with it) and an X
// display with GLX.
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <numbers>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/core/fpu.h"
#include "framework/core/program_usage.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/timer.h"

// The triangle's shaders, after the prelude: lit per vertex as GL 1.x lights
// it, fogged per fragment.
const char* const kVertexShader = R"GLSL(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 colour;
uniform mat4 model;
out vec4 litColour;
out vec3 eyePosition;
void main() {
  vec4 eye = oglView * model * vec4(position, 1.0);
  vec3 normal = mat3(oglNormalMatrix) * mat3(model) * vec3(0.0, 0.0, 1.0);
  vec4 c = vec4(colour, 1.0);
  litColour = oglState.x != 0 ? oglLight(eye.xyz, normal, c, c, vec4(0.0), vec4(0.0), 0.0) : c;
  eyePosition = eye.xyz;
  gl_Position = oglProjection * eye;
}
)GLSL";
const char* const kFragmentShader = R"GLSL(
in vec4 litColour;
in vec3 eyePosition;
out vec4 fragColour;
void main() {
  fragColour = oglFog(litColour, eyePosition);
}
)GLSL";

class TCoreTriangleForm : public TForm {
 public:
  explicit TCoreTriangleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Core-profile triangle");
    SetBounds(100, 100, 336, 336);

    camera_ = new TOGLCamera(this);
    camera_->Position()->SetZ(4);
    camera_->SetViewNear(0.5f);
    camera_->SetViewFar(20);

    view_ = new TOGLView(this);
    view_->SetContextVersion(3, 3);
    view_->SetContextProfile(cpCore);
    view_->SetParent(this);
    view_->SetBounds(8, 8, 320, 320);
    view_->SetBackgroundColor(clNavy);
    view_->SetLighting(true);
    view_->ColorAmbient()->SetColor(clGray);
    view_->Fog()->SetEnabled(true);
    view_->Fog()->SetMode(fmLinear);
    view_->Fog()->SetStartDepth(3);
    view_->Fog()->SetEndDepth(6);
    view_->Fog()->Color()->SetColor(clNavy);
    view_->SetCamera(camera_);
    view_->SetOnPaint(TNotifyEvent::Bind<&TCoreTriangleForm::ViewPaint>(this));

    timer_ = new TTimer(this);
    timer_->SetInterval(10);
    timer_->SetOnTimer(TNotifyEvent::Bind<&TCoreTriangleForm::Tick>(this));

    if (const char* n = std::getenv("OGLVIEW_EXAMPLE_FRAMES")) frameLimit_ = std::atoi(n);
  }

  bool HasContext() const { return view_->IsContextValid(); }
  int Frames() const { return frames_; }
  int FrameLimit() const { return frameLimit_; }
  const std::string& ProgramError() const { return view_->ProgramError(); }

 private:
  void Tick(TObject*) {
    angle_ = (angle_ + 2) % 360;
    view_->InvalidateView();
  }

  // The program and the triangle's buffers, once per context of the view.
  void Prepare() {
    serial_ = view_->ContextSerial();
    std::string prelude = view_->ShaderPrelude();
    program_ = view_->BuildProgram("triangle", prelude + kVertexShader, prelude + kFragmentShader);
    model_ = glGetUniformLocation(program_, "model");
    const float vertices[] = {
        0, 1, 0, 1, 0, 0,  // position, colour
        -0.87f, -0.5f, 0, 0, 1, 0,
        0.87f, -0.5f, 0, 0, 0, 1,
    };
    glGenVertexArrays(1, &array_);
    glBindVertexArray(array_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
  }

  // Called inside the view's frame: the scene block holds the camera, the
  // lights and the fog; the triangle turns about the z axis.
  void ViewPaint(TObject*) {
    if (serial_ != view_->ContextSerial()) Prepare();
    if (program_) {
      float a = float(angle_) * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
      const float model[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      glUseProgram(program_);
      glUniformMatrix4fv(model_, 1, GL_FALSE, model);
      glBindVertexArray(array_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
      glUseProgram(0);
    }
    if (++frames_ == frameLimit_) Close();
  }

  TOGLView* view_ = nullptr;
  TOGLCamera* camera_ = nullptr;
  TTimer* timer_ = nullptr;
  uint64_t serial_ = 0;
  GLuint program_ = 0, array_ = 0, buffer_ = 0;
  GLint model_ = -1;
  int angle_ = 0;
  int frames_ = 0;
  int frameLimit_ = -1;
};

constexpr TProgramUsage kUsage{"core-triangle",
                                "usage: core-triangle [--help | --version]\n"
                                "  a triangle drawn by its own shader on a core-profile view, lit and\n"
                                "  fogged by the view's settings, until the window is closed\n"};

int main(int argc, char** argv) {
  if (auto status = kUsage.AnswerArguments(argc, argv)) return *status;
  try {
    TApplication application;
    Set8087CW(kDefault8087CW);
    application.Initialize();
    TCoreTriangleForm* form = nullptr;
    application.CreateForm(form);
    if (!form->HasContext()) {
      std::fprintf(stderr, "core-triangle: the view has no OpenGL 3.3 core context\n");
      return 1;
    }
    application.Run();
    if (!form->ProgramError().empty()) return 1;  // already said on stderr
    std::printf("core-triangle: %d frames\n", form->Frames());
    if (form->FrameLimit() > 0 && form->Frames() < form->FrameLimit()) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "core-triangle: %s\n", e.what());
    return 1;
  }
  return 0;
}
