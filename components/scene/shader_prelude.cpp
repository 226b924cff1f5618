// The shader prelude's text: the block's GLSL declaration, which must match
// TOGLSceneBlock member for member, and GL 1.x's lighting and fog equations.
#include "components/scene/shader_prelude.h"

namespace {
const char* const kBody = R"GLSL(
struct OglLightSource {
  vec4 position;
  vec4 ambient;
  vec4 diffuse;
  vec4 specular;
  vec4 spotDirection;
  vec4 attenuation;
};
layout(std140) uniform OglScene {
  mat4 oglProjection;
  mat4 oglView;
  mat4 oglNormalMatrix;
  vec4 oglAmbient;
  vec4 oglFogColor;
  vec4 oglFogParams;
  vec4 oglViewport;
  ivec4 oglState;
  OglLightSource oglLights[8];
};

struct OglMaterial {
  vec4 ambient;
  vec4 diffuse;
  vec4 specular;
  vec4 emission;
  float shininess;
};

OglMaterial oglMaterial(vec4 ambient, vec4 diffuse, vec4 specular, vec4 emission, float shininess) {
  return OglMaterial(ambient, diffuse, specular, emission, shininess);
}

OglMaterial oglDefaultMaterial() {
  return OglMaterial(vec4(0.2, 0.2, 0.2, 1.0), vec4(0.8, 0.8, 0.8, 1.0), vec4(0.0, 0.0, 0.0, 1.0),
                     vec4(0.0, 0.0, 0.0, 1.0), 0.0);
}

vec4 oglLight(vec3 eyePosition, vec3 eyeNormal, OglMaterial m) {
  vec3 n = normalize(eyeNormal);
  vec3 c = m.emission.rgb + m.ambient.rgb * oglAmbient.rgb;
  for (int i = 0; i < oglState.w; ++i) {
    vec4 p = oglLights[i].position;
    vec3 l;
    float att = 1.0;
    if (p.w != 0.0) {
      vec3 d = p.xyz / p.w - eyePosition;
      float dist = length(d);
      l = d / dist;
      vec3 k = oglLights[i].attenuation.xyz;
      att = 1.0 / (k.x + k.y * dist + k.z * dist * dist);
    } else {
      l = normalize(p.xyz);
    }
    vec4 spot = oglLights[i].spotDirection;
    if (spot.w > -1.5) {
      float s = dot(-l, normalize(spot.xyz));
      float e = oglLights[i].attenuation.w;
      att *= s < spot.w ? 0.0 : (e == 0.0 ? 1.0 : pow(max(s, 0.0), e));
    }
    float nl = max(dot(n, l), 0.0);
    vec3 term = m.ambient.rgb * oglLights[i].ambient.rgb + nl * m.diffuse.rgb * oglLights[i].diffuse.rgb;
    if (nl > 0.0) {
      float nh = max(dot(n, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0);
      float f = m.shininess == 0.0 ? 1.0 : pow(nh, m.shininess);
      term += f * m.specular.rgb * oglLights[i].specular.rgb;
    }
    c += att * term;
  }
  return vec4(clamp(c, 0.0, 1.0), m.diffuse.a);
}

vec4 oglLight(vec3 eyePosition, vec3 eyeNormal, vec4 ambient, vec4 diffuse, vec4 specular, vec4 emission,
              float shininess) {
  return oglLight(eyePosition, eyeNormal, OglMaterial(ambient, diffuse, specular, emission, shininess));
}

vec4 oglFog(vec4 colour, vec3 eyePosition) {
  int mode = oglState.y;
  if (mode == 0) return colour;
  float z = abs(eyePosition.z);
  float f;
  if (mode == 1) {
    f = (oglFogParams.z - z) / (oglFogParams.z - oglFogParams.y);
  } else if (mode == 2) {
    f = exp(-oglFogParams.x * z);
  } else {
    float dz = oglFogParams.x * z;
    f = exp(-dz * dz);
  }
  f = clamp(f, 0.0, 1.0);
  return vec4(mix(oglFogColor.rgb, colour.rgb, f), colour.a);
}

vec2 oglWindow(vec4 clipPosition) {
  return oglViewport.xy + (clipPosition.xy / clipPosition.w * 0.5 + 0.5) * oglViewport.zw;
}
)GLSL";
}  // namespace

std::string ShaderPreludeText(bool es) {
  std::string text = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  return text + kBody;
}
