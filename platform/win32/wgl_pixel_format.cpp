// WGL surfaces: a window's surface request met with the driver's pixel
// formats, once, when the window is made: the request as a
// PIXELFORMATDESCRIPTOR (RGBA: size 40, version 1, draw to window, OpenGL,
// double buffering as asked, the sizes asked, the main plane and zero
// elsewhere; indexed: format 1's sizes with those flags, the palette flag
// and colour index), chosen with ChoosePixelFormat (or, for samples, sRGB
// and alpha or stencil bits it does not give, wglChoosePixelFormatARB from
// WGL_ARB_pixel_format) and set on the window's own DC with SetPixelFormat,
// whose result, like the choice's, is not checked: a window left without a
// format has no GL surface. Formats are described with DescribePixelFormat
// and, for samples and sRGB, wglGetPixelFormatAttribivARB. Without
// WGL_ARB_pixel_format samples and sRGB are not offered and a request is
// matched on its descriptor.
#include <algorithm>
#include <vector>

#include "platform/win32/win32_internal.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace platform::win32 {

namespace {
SurfaceFormat FromNative(const PIXELFORMATDESCRIPTOR& p) {
  SurfaceFormat d;
  d.gl = (p.dwFlags & PFD_SUPPORT_OPENGL) != 0;
  d.indexed = p.iPixelType == PFD_TYPE_COLORINDEX;
  d.needsPalette = (p.dwFlags & PFD_NEED_PALETTE) != 0;
  d.doubleBuffer = (p.dwFlags & PFD_DOUBLEBUFFER) != 0;
  d.stereo = (p.dwFlags & PFD_STEREO) != 0;
  d.colorBits = p.cColorBits;
  d.redBits = p.cRedBits;
  d.redShift = p.cRedShift;
  d.greenBits = p.cGreenBits;
  d.greenShift = p.cGreenShift;
  d.blueBits = p.cBlueBits;
  d.blueShift = p.cBlueShift;
  d.alphaBits = p.cAlphaBits;
  d.alphaShift = p.cAlphaShift;
  d.accumBits = p.cAccumBits;
  d.accumRedBits = p.cAccumRedBits;
  d.accumGreenBits = p.cAccumGreenBits;
  d.accumBlueBits = p.cAccumBlueBits;
  d.accumAlphaBits = p.cAccumAlphaBits;
  d.depthBits = p.cDepthBits;
  d.stencilBits = p.cStencilBits;
  d.auxBuffers = p.cAuxBuffers;
  return d;
}

BYTE Bits(int bits) { return BYTE(std::clamp(bits, 0, 255)); }

// The descriptor a surface request stands for (see above).
PIXELFORMATDESCRIPTOR ToNative(HDC dc, const SurfaceRequest& r) {
  const DWORD flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (r.doubleBuffer ? PFD_DOUBLEBUFFER : 0) |
                      (r.stereo ? PFD_STEREO : 0);
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.iLayerType = PFD_MAIN_PLANE;
  if (r.indexed) {
    PIXELFORMATDESCRIPTOR first{};
    if (::DescribePixelFormat(dc, 1, sizeof first, &first)) {
      p.cColorBits = first.cColorBits;
      p.cRedBits = first.cRedBits, p.cRedShift = first.cRedShift;
      p.cGreenBits = first.cGreenBits, p.cGreenShift = first.cGreenShift;
      p.cBlueBits = first.cBlueBits, p.cBlueShift = first.cBlueShift;
      p.cAlphaBits = first.cAlphaBits, p.cAlphaShift = first.cAlphaShift;
      p.cAccumBits = first.cAccumBits, p.cAccumRedBits = first.cAccumRedBits;
      p.cAccumGreenBits = first.cAccumGreenBits, p.cAccumBlueBits = first.cAccumBlueBits;
      p.cAccumAlphaBits = first.cAccumAlphaBits;
      p.cDepthBits = first.cDepthBits, p.cStencilBits = first.cStencilBits, p.cAuxBuffers = first.cAuxBuffers;
    }
    p.dwFlags = flags | PFD_NEED_PALETTE;
    p.iPixelType = PFD_TYPE_COLORINDEX;
    return p;
  }
  p.dwFlags = flags;
  p.iPixelType = PFD_TYPE_RGBA;
  p.cColorBits = Bits(r.colorBits);
  p.cAlphaBits = Bits(r.alphaBits);
  p.cAccumBits = Bits(r.accumBits);
  p.cDepthBits = Bits(r.depthBits);
  p.cStencilBits = Bits(r.stencilBits);
  p.cAuxBuffers = Bits(r.auxBuffers);
  return p;
}

// The screen's DC for a null dc, released when it goes.
class DeviceContext {
 public:
  explicit DeviceContext(HDC dc) : dc_(dc ? dc : ::GetDC(nullptr)), screen_(!dc) {}
  ~DeviceContext() {
    if (screen_ && dc_) ::ReleaseDC(nullptr, dc_);
  }
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  bool screen_;
};

// The first format wglChoosePixelFormatARB gives for the descriptor with
// these samples and sRGB, 0 when none matches. Its sizes are minimums, but
// the depth buffer, as the legacy chooser takes it, is the deepest there is
// up to the one asked for (drivers commonly offer stencil bits only beside
// a 24-bit depth buffer).
int ChooseARB(HDC dc, const PIXELFORMATDESCRIPTOR& want, int samples, bool srgb) {
  auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wgl_Extensions().choosePixelFormat);
  int tried = -1;
  for (int depth : {int(want.cDepthBits), 24, 16}) {
    if (depth > want.cDepthBits || depth == tried) continue;
    tried = depth;
    std::vector<int> a = {WGL_DRAW_TO_WINDOW_ARB, GL_TRUE, WGL_SUPPORT_OPENGL_ARB, GL_TRUE,
                          WGL_DOUBLE_BUFFER_ARB, (want.dwFlags & PFD_DOUBLEBUFFER) ? GL_TRUE : GL_FALSE,
                          WGL_PIXEL_TYPE_ARB,
                          want.iPixelType == PFD_TYPE_COLORINDEX ? WGL_TYPE_COLORINDEX_ARB : WGL_TYPE_RGBA_ARB,
                          WGL_COLOR_BITS_ARB, want.cColorBits, WGL_ALPHA_BITS_ARB, want.cAlphaBits,
                          WGL_DEPTH_BITS_ARB, depth, WGL_STENCIL_BITS_ARB, want.cStencilBits};
    if (samples > 0) a.insert(a.end(), {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, samples});
    if (srgb) a.insert(a.end(), {WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB, GL_TRUE});
    a.push_back(0);
    int format = 0;
    UINT count = 0;
    if (choose(dc, a.data(), nullptr, 1, &format, &count) && count > 0) return format;
  }
  return 0;
}

// The GL format ChoosePixelFormat gives for want, 0 for none.
int ChooseLegacy(HDC dc, const PIXELFORMATDESCRIPTOR& want) {
  int format = ::ChoosePixelFormat(dc, &want);
  PIXELFORMATDESCRIPTOR have{};
  if (!format || !::DescribePixelFormat(dc, format, sizeof have, &have) || !(have.dwFlags & PFD_SUPPORT_OPENGL))
    return 0;
  return format;
}

int Choose(HDC dc, const PIXELFORMATDESCRIPTOR& want, int samples, bool srgb) {
  const WglExtensions& ext = wgl_Extensions();
  if (!ext.pixelFormat) return ChooseLegacy(dc, want);
  if (samples == 0 && !srgb) {
    // The legacy chooser may trade alpha or stencil bits asked for for a
    // closer colour depth (Wine's picks 24-bit colour without alpha over
    // 32-bit with it): a format that lacks them is asked of
    // wglChoosePixelFormatARB, which takes them as minimums.
    int format = ChooseLegacy(dc, want);
    PIXELFORMATDESCRIPTOR got{};
    if (format && ::DescribePixelFormat(dc, format, sizeof got, &got) && got.cAlphaBits >= want.cAlphaBits &&
        got.cStencilBits >= want.cStencilBits)
      return format;
  }
  if (!ext.multisample) samples = 0;
  srgb = ext.srgb && srgb;
  // The requested samples or the most below them, down to none; sRGB when
  // asked for and offered.
  for (int s = samples; s >= 0; --s) {
    if (s == 1) continue;  // one sample is no multisampling
    if (srgb)
      if (int f = ChooseARB(dc, want, s, true)) return f;
    if (int f = ChooseARB(dc, want, s, false)) return f;
  }
  return ChooseLegacy(dc, want);
}

// Format index of dc described, with its samples and sRGB; all zero when it
// does not exist.
SurfaceFormat Describe(HDC dc, int index) {
  PIXELFORMATDESCRIPTOR p{};
  if (index < 1 || !::DescribePixelFormat(dc, index, sizeof p, &p)) return {};
  SurfaceFormat got = FromNative(p);
  const WglExtensions& ext = wgl_Extensions();
  auto get = reinterpret_cast<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(ext.getPixelFormatAttribiv);
  if (!ext.pixelFormat || !get) return got;
  int value = 0;
  const int samples = WGL_SAMPLES_ARB, srgb = WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB;
  if (ext.multisample && get(dc, index, 0, 1, &samples, &value)) got.samples = value;
  value = 0;
  if (ext.srgb && get(dc, index, 0, 1, &srgb, &value)) got.srgb = value != 0;
  return got;
}
}  // namespace

void wgl_SetWindowFormat(HDC dc, const SurfaceRequest& request) {
  PIXELFORMATDESCRIPTOR want = ToNative(dc, request);
  ::SetPixelFormat(dc, Choose(dc, want, request.samples, request.srgb), &want);
}

SurfaceFormat wgl_ScreenFormat() {
  if (!win32_State().open) return {};
  DeviceContext screen(nullptr);
  if (!screen.get()) return {};
  PIXELFORMATDESCRIPTOR p{};
  return ::DescribePixelFormat(screen.get(), 1, sizeof p, &p) ? FromNative(p) : SurfaceFormat{};
}

std::optional<SurfaceFormat> wgl_WindowSurface(WindowId window) {
  WindowRecord* record = win32_FindWindow(window);
  if (!record || !record->surface) return std::nullopt;
  int format = ::GetPixelFormat(record->dc);
  return format ? Describe(record->dc, format) : SurfaceFormat{};
}

}  // namespace platform::win32
