// WGL pixel formats: the device's formats described with
// DescribePixelFormat, chosen with ChoosePixelFormat (or, for samples, sRGB
// and alpha or stencil bits it does not give, wglChoosePixelFormatARB from
// WGL_ARB_pixel_format) and set once on a
// window's own DC with SetPixelFormat. Device context 0 means the screen.
// Formats are the driver's own numbers. Without WGL_ARB_pixel_format the
// options are not offered and a request is matched on its descriptor.

#include <vector>

#include "platform/win32/win32_internal.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace platform::win32 {

namespace {
constexpr DWORD kKnownFlags =
    PFD_DOUBLEBUFFER | PFD_STEREO | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_NEED_PALETTE;

PIXELFORMATDESCRIPTOR ToNative(const PixelFormatDescriptor& d) {
  PIXELFORMATDESCRIPTOR p{};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.dwFlags = d.flags & kKnownFlags;
  p.iPixelType = d.pixelType == pfTypeColorIndex ? PFD_TYPE_COLORINDEX : PFD_TYPE_RGBA;
  p.cColorBits = d.colorBits;
  p.cRedBits = d.redBits;
  p.cRedShift = d.redShift;
  p.cGreenBits = d.greenBits;
  p.cGreenShift = d.greenShift;
  p.cBlueBits = d.blueBits;
  p.cBlueShift = d.blueShift;
  p.cAlphaBits = d.alphaBits;
  p.cAlphaShift = d.alphaShift;
  p.cAccumBits = d.accumBits;
  p.cAccumRedBits = d.accumRedBits;
  p.cAccumGreenBits = d.accumGreenBits;
  p.cAccumBlueBits = d.accumBlueBits;
  p.cAccumAlphaBits = d.accumAlphaBits;
  p.cDepthBits = d.depthBits;
  p.cStencilBits = d.stencilBits;
  p.cAuxBuffers = d.auxBuffers;
  p.iLayerType = PFD_MAIN_PLANE;
  return p;
}

PixelFormatDescriptor FromNative(const PIXELFORMATDESCRIPTOR& p) {
  PixelFormatDescriptor d;
  d.flags = p.dwFlags & kKnownFlags;
  d.pixelType = p.iPixelType == PFD_TYPE_COLORINDEX ? pfTypeColorIndex : pfTypeRGBA;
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

// The screen's DC for dc 0, released when it goes.
class DeviceContext {
 public:
  explicit DeviceContext(DCHandle dc)
      : dc_(dc ? reinterpret_cast<HDC>(dc) : ::GetDC(nullptr)), screen_(!dc) {}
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
int ChooseARB(HDC dc, const PixelFormatDescriptor& want, int samples, bool srgb) {
  auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wgl_Extensions().choosePixelFormat);
  int tried = -1;
  for (int depth : {int(want.depthBits), 24, 16}) {
    if (depth > want.depthBits || depth == tried) continue;
    tried = depth;
    std::vector<int> a = {WGL_DRAW_TO_WINDOW_ARB, GL_TRUE, WGL_SUPPORT_OPENGL_ARB, GL_TRUE,
                          WGL_DOUBLE_BUFFER_ARB, (want.flags & pfDoubleBuffer) ? GL_TRUE : GL_FALSE,
                          WGL_PIXEL_TYPE_ARB,
                          want.pixelType == pfTypeColorIndex ? WGL_TYPE_COLORINDEX_ARB : WGL_TYPE_RGBA_ARB,
                          WGL_COLOR_BITS_ARB, want.colorBits, WGL_ALPHA_BITS_ARB, want.alphaBits,
                          WGL_DEPTH_BITS_ARB, depth, WGL_STENCIL_BITS_ARB, want.stencilBits};
    if (samples > 0) a.insert(a.end(), {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, samples});
    if (srgb) a.insert(a.end(), {WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB, GL_TRUE});
    a.push_back(0);
    int format = 0;
    UINT count = 0;
    if (choose(dc, a.data(), nullptr, 1, &format, &count) && count > 0) return format;
  }
  return 0;
}
}  // namespace

}  // namespace platform::win32

namespace platform::win32 {

int wgl_DescribePixelFormat(DCHandle dc, int index, PixelFormatDescriptor* out) {
  DeviceContext hdc(dc);
  if (!hdc.get()) return 0;
  PIXELFORMATDESCRIPTOR p{};
  int count = ::DescribePixelFormat(hdc.get(), 1, sizeof p, &p);
  if (index < 1 || index > count || !::DescribePixelFormat(hdc.get(), index, sizeof p, &p)) return 0;
  if (out) *out = FromNative(p);
  return count;
}

int wgl_ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request) {
  DeviceContext hdc(dc);
  if (!hdc.get()) return 0;
  PIXELFORMATDESCRIPTOR want = ToNative(request);
  int format = ::ChoosePixelFormat(hdc.get(), &want);
  PIXELFORMATDESCRIPTOR have{};
  if (!format || !::DescribePixelFormat(hdc.get(), format, sizeof have, &have) ||
      !(have.dwFlags & PFD_SUPPORT_OPENGL))
    return 0;
  return format;
}

int wgl_ChoosePixelFormatWithOptions(DCHandle dc, const PixelFormatDescriptor& request, const PixelFormatOptions& options) {
  const WglExtensions& ext = wgl_Extensions();
  if (!ext.pixelFormat) return wgl_ChoosePixelFormat(dc, request);
  DeviceContext hdc(dc);
  if (!hdc.get()) return 0;
  if (options == PixelFormatOptions{}) {
    // The legacy chooser may trade alpha or stencil bits asked for for a
    // closer colour depth (Wine's picks 24-bit colour without alpha over
    // 32-bit with it): a format that lacks them is asked of
    // wglChoosePixelFormatARB, which takes them as minimums.
    int format = wgl_ChoosePixelFormat(dc, request);
    PixelFormatDescriptor got;
    if (format && wgl_DescribePixelFormat(dc, format, &got) && got.alphaBits >= request.alphaBits &&
        got.stencilBits >= request.stencilBits)
      return format;
  }
  int samples = ext.multisample ? options.samples : 0;
  bool srgb = ext.srgb && options.srgb;
  // The requested samples or the most below them, down to none; sRGB when
  // asked for and offered.
  for (int s = samples; s >= 0; --s) {
    if (s == 1) continue;  // one sample is no multisampling
    if (srgb)
      if (int f = ChooseARB(hdc.get(), request, s, true)) return f;
    if (int f = ChooseARB(hdc.get(), request, s, false)) return f;
  }
  return wgl_ChoosePixelFormat(dc, request);
}

PixelFormatOptions wgl_DescribePixelFormatOptions(DCHandle dc, int index) {
  PixelFormatOptions got;
  const WglExtensions& ext = wgl_Extensions();
  if (!ext.pixelFormat || index < 1) return got;
  DeviceContext hdc(dc);
  auto get = reinterpret_cast<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(ext.getPixelFormatAttribiv);
  if (!hdc.get() || !get) return got;
  int value = 0;
  const int samples = WGL_SAMPLES_ARB, srgb = WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB;
  if (ext.multisample && get(hdc.get(), index, 0, 1, &samples, &value)) got.samples = value;
  value = 0;
  if (ext.srgb && get(hdc.get(), index, 0, 1, &srgb, &value)) got.srgb = value != 0;
  return got;
}

bool wgl_SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor& request) {
  if (!dc || format < 1) return false;
  PIXELFORMATDESCRIPTOR p = ToNative(request);
  return ::SetPixelFormat(reinterpret_cast<HDC>(dc), format, &p);
}

int wgl_GetPixelFormat(DCHandle dc) { return dc ? ::GetPixelFormat(reinterpret_cast<HDC>(dc)) : 0; }

}  // namespace platform::win32
