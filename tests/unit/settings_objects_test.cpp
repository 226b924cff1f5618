// Settings objects (TOGLVector and its two kinds, TOGLColor, TOGLCoordinates,
// TOGLFog) and TOGLComponent: defaults, which setters announce and how often,
// the NaN and exact-comparison rules, Assign between kinds, the fog's colour,
// and the TColor-to-GL conversion. No display needed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "components/ogl_settings.h"
#include "components/ogl_view.h"
#include "tests/unit/change_counter.h"
#include "tests/unit/prop_walk.h"

namespace {

using Factory = std::function<std::unique_ptr<TOGLProperty>()>;

// Gives a factory for one settings class behind the common base pointer. The tests keep factories
// instead of objects because each step needs an instance with untouched defaults and no handler.
template <class T>
Factory Make() {
  return [] { return std::make_unique<T>(); };
}

struct SettingsClass {
  const char* name;
  Factory make;
};

// Both setter tests walk this list and find the properties through each class's table, so a new
// property is covered without further work, but a new settings class has to be added here.
const SettingsClass kSettingsClasses[] = {
    {"TOGLVector", Make<TOGLVector>()},         {"TOGLPosition", Make<TOGLPosition>()},
    {"TOGLRotation", Make<TOGLRotation>()},     {"TOGLColor", Make<TOGLColor>()},
    {"TOGLCoordinates", Make<TOGLCoordinates>()}, {"TOGLFog", Make<TOGLFog>()},
};

TEST(SettingsObjects, ConstructionSetsDefaultsAndLeavesTheHandlerEmpty) {
  struct Case {
    Factory make;
    std::vector<std::string> expected;
  };
  const std::string one = FloatText(1.0f), zero = FloatText(0.0f);
  const Case cases[] = {
      {Make<TOGLVector>(), {"X=" + zero, "Y=" + zero, "Z=" + zero}},
      {Make<TOGLPosition>(), {"X=" + zero, "Y=" + zero, "Z=" + zero}},
      {Make<TOGLRotation>(), {"X=" + zero, "Y=" + zero, "Z=" + zero}},
      {Make<TOGLColor>(), {"Color=0"}},
      {Make<TOGLCoordinates>(),
       {"Visible=0", "Length=" + one, "ColorX=255", "ColorY=32768", "ColorZ=16711680", "Labels=0"}},
      {Make<TOGLFog>(),
       {"Enabled=0", "Mode=1", "Density=" + one, "StartDepth=" + zero, "EndDepth=" + one,
        "Color.Color=16777215", "Quality=2"}},
  };
  for (const Case& c : cases) {
    auto obj = c.make();
    SCOPED_TRACE(obj->ClassName());
    EXPECT_EQ(Snapshot(*obj), c.expected);
    // Nothing set while constructing can have reached anybody.
    EXPECT_FALSE(obj->OnChange());
  }
  TOGLFog fog;
  EXPECT_FALSE(fog.Color()->OnChange());
}

// The view wires its three settings objects to itself once their defaults are
// set; the fog's colour object stays unwired.
TEST(SettingsObjects, ViewWiresItsSettingsObjectsAfterTheirDefaults) {
  TOGLView view(nullptr);
  const TNotifyEvent toView = TNotifyEvent::Bind<&TOGLView::PropertyChanged>(&view);
  // The ambient colour is the one object whose value the view changes: a TOGLColor on its own
  // starts at 0. The coordinates and the fog keep their class defaults, which the two Snapshot
  // comparisons below confirm.
  EXPECT_EQ(view.ColorAmbient()->Color(), 0x333333);
  EXPECT_EQ(view.ColorAmbient()->OnChange(), toView);
  EXPECT_EQ(view.Coordinates()->OnChange(), toView);
  EXPECT_EQ(view.Fog()->OnChange(), toView);
  EXPECT_FALSE(view.Fog()->Color()->OnChange());
  EXPECT_EQ(Snapshot(*view.Coordinates()), Snapshot(TOGLCoordinates()));
  EXPECT_EQ(Snapshot(*view.Fog()), Snapshot(TOGLFog()));
}

// Every published setter of every settings object, reached through the
// property table: the held value announces nothing, a new value announces
// exactly once with the object as the sender.
TEST(SettingsObjects, EverySetterAnnouncesOnlyARealChange) {
  for (const SettingsClass& sc : kSettingsClasses) {
    auto probe = sc.make();
    for (const TPropInfo* p : probe->ClassType().AllProps()) {
      if (p->kind == TPropKind::Object) continue;
      SCOPED_TRACE(std::string(sc.name) + "." + p->name);
      auto obj = sc.make();
      ChangeCounter counter;
      obj->SetOnChange(counter.Handler());
      if (p->IsOrdinal()) {
        int64_t held = p->Ordinal().get(obj.get());
        p->Ordinal().set(obj.get(), held);
        EXPECT_EQ(counter.count, 0);
        int64_t other = OtherOrdinal(*p, held);
        p->Ordinal().set(obj.get(), other);
        EXPECT_EQ(p->Ordinal().get(obj.get()), other);
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(counter.lastSender, obj.get());
        p->Ordinal().set(obj.get(), other);
        EXPECT_EQ(counter.count, 1);
      } else {
        ASSERT_EQ(p->kind, TPropKind::Single);
        float held = p->Float().get(obj.get());
        p->Float().set(obj.get(), held);
        EXPECT_EQ(counter.count, 0);
        p->Float().set(obj.get(), held + 2.5f);
        EXPECT_EQ(p->Float().get(obj.get()), held + 2.5f);
        EXPECT_EQ(counter.count, 1);
        EXPECT_EQ(counter.lastSender, obj.get());
      }
    }
  }
}

// Each entry of a settings class holds its own field: a change through one
// entry shows in that entry alone. With it, Assign's copy of every entry's
// field (derived from the same list) copies every published value.
TEST(SettingsObjects, EachEntryChangesItsOwnValueOnly) {
  for (const SettingsClass& sc : kSettingsClasses) {
    auto probe = sc.make();
    for (const TPropInfo* p : probe->ClassType().AllProps()) {
      if (p->kind == TPropKind::Object) continue;
      SCOPED_TRACE(std::string(sc.name) + "." + p->name);
      auto obj = sc.make();
      const std::vector<std::string> before = Snapshot(*obj);
      if (p->IsOrdinal()) p->Ordinal().set(obj.get(), OtherOrdinal(*p, p->Ordinal().get(obj.get())));
      else p->Float().set(obj.get(), p->Float().get(obj.get()) + 2.5f);
      const std::vector<std::string> after = Snapshot(*obj);
      ASSERT_EQ(after.size(), before.size());
      std::vector<std::string> changed;
      for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) changed.push_back(after[i].substr(0, after[i].find('=')));
      EXPECT_EQ(changed, std::vector<std::string>{p->name});
    }
  }
}

// Float setters compare exactly, as stored Singles, and an unordered
// comparison counts as equal: a NaN is never stored and never announced.
TEST(SettingsObjects, FloatSettersCompareExactlyAndRejectNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float start, value;
    bool announces;
  };
  const Case cases[] = {
      {"the held value", 1.5f, 1.5f, false},
      {"one ulp above", 1.5f, std::nextafter(1.5f, 2.0f), true},
      {"one ulp below", 1.5f, std::nextafter(1.5f, 1.0f), true},
      {"smallest subnormal over zero", 0.0f, std::numeric_limits<float>::denorm_min(), true},
      {"negative zero over zero", 0.0f, -0.0f, false},
      {"quiet NaN", 1.5f, nan, false},
      {"negative NaN", 1.5f, -nan, false},
      {"NaN over zero", 0.0f, nan, false},
      {"infinity", 1.5f, inf, true},
      {"the held infinity", inf, inf, false},
      {"opposite infinity", inf, -inf, true},
  };
  for (const SettingsClass& sc : kSettingsClasses) {
    auto probe = sc.make();
    for (const TPropInfo* p : probe->ClassType().AllProps()) {
      if (p->kind != TPropKind::Single) continue;
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sc.name) + "." + p->name + ": " + c.what);
        auto obj = sc.make();
        p->Float().set(obj.get(), c.start);
        ChangeCounter counter;
        obj->SetOnChange(counter.Handler());
        p->Float().set(obj.get(), c.value);
        EXPECT_EQ(counter.count, c.announces ? 1 : 0);
        float stored = p->Float().get(obj.get());
        EXPECT_FALSE(std::isnan(stored));
        EXPECT_EQ(std::bit_cast<uint32_t>(stored), std::bit_cast<uint32_t>(c.announces ? c.value : c.start));
      }
    }
  }
}

TEST(SettingsObjects, AssignCopiesOnlyFromItsOwnKindAndAnnouncesOnce) {
  struct Case {
    const char* what;
    Factory target;
    Factory source;  // null: assign nil
    // A row with copies true and this false assigns equal values. It still expects one
    // announcement, since Assign announces whenever the kind fits, unlike the single setters.
    bool perturbSource;
    bool copies;
  };
  const Case cases[] = {
      {"vector from changed vector", Make<TOGLVector>(), Make<TOGLVector>(), true, true},
      {"vector from equal vector", Make<TOGLVector>(), Make<TOGLVector>(), false, true},
      {"position from rotation", Make<TOGLPosition>(), Make<TOGLRotation>(), true, true},
      {"rotation from position", Make<TOGLRotation>(), Make<TOGLPosition>(), true, true},
      {"vector from position", Make<TOGLVector>(), Make<TOGLPosition>(), true, true},
      {"vector from colour", Make<TOGLVector>(), Make<TOGLColor>(), true, false},
      {"vector from nil", Make<TOGLVector>(), nullptr, false, false},
      {"colour from changed colour", Make<TOGLColor>(), Make<TOGLColor>(), true, true},
      {"colour from equal colour", Make<TOGLColor>(), Make<TOGLColor>(), false, true},
      {"colour from vector", Make<TOGLColor>(), Make<TOGLVector>(), true, false},
      {"colour from nil", Make<TOGLColor>(), nullptr, false, false},
      {"coordinates from changed coordinates", Make<TOGLCoordinates>(), Make<TOGLCoordinates>(), true, true},
      {"coordinates from fog", Make<TOGLCoordinates>(), Make<TOGLFog>(), true, false},
      {"coordinates from nil", Make<TOGLCoordinates>(), nullptr, false, false},
      {"fog from changed fog (all seven settings)", Make<TOGLFog>(), Make<TOGLFog>(), true, true},
      {"fog from equal fog", Make<TOGLFog>(), Make<TOGLFog>(), false, true},
      {"fog from colour", Make<TOGLFog>(), Make<TOGLColor>(), true, false},
      {"fog from nil", Make<TOGLFog>(), nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = c.target();
    auto source = c.source ? c.source() : nullptr;
    // Moves every plain setting of the source off its default, including the colour inside a fog,
    // so a setting that Assign forgot shows up as a difference. A vector, for example, becomes
    // 0.75 in all three coordinates.
    if (source && c.perturbSource) Perturb(*source);
    const auto before = Snapshot(*target);
    ChangeCounter counter;
    target->SetOnChange(counter.Handler());
    // A source of a foreign kind or nil must be ignored quietly: no exception, no change and no
    // announcement.
    EXPECT_NO_THROW(target->Assign(source.get()));
    if (c.copies) {
      // Snapshot paths contain property names but no class names, so a position and a rotation can
      // be compared directly.
      EXPECT_EQ(Snapshot(*target), Snapshot(*source));
      if (c.perturbSource) {
        // Proves that the assignment changed something; otherwise a Perturb without effect would
        // let the equality above pass for nothing.
        EXPECT_NE(Snapshot(*target), before);
      }
      EXPECT_EQ(counter.count, 1);
      EXPECT_EQ(counter.lastSender, target.get());
    } else {
      EXPECT_EQ(Snapshot(*target), before);
      EXPECT_EQ(counter.count, 0);
    }
  }
}

// Assign copies values without the setters: the source's own handler hears
// nothing, and a fog keeps its own colour object.
TEST(SettingsObjects, FogAssignCopiesTheColourValueIntoItsOwnObject) {
  TOGLFog source, target;
  Perturb(source);
  ChangeCounter sourceCounter;
  source.SetOnChange(sourceCounter.Handler());
  TOGLColor* ownColour = target.Color();
  target.Assign(&source);
  EXPECT_EQ(target.Color(), ownColour);
  EXPECT_EQ(target.Color()->Color(), source.Color()->Color());
  // Changing the source afterwards shows that the two fogs do not share a colour object. The
  // target keeps the perturbed white, 0xFFFFFF ^ 0xA5C3E1 = 0x5A3C1E.
  source.Color()->SetColor(clLime);
  EXPECT_NE(target.Color()->Color(), clLime);
  EXPECT_EQ(sourceCounter.count, 0);
}

TEST(SettingsObjects, FogColourAnnouncesThroughTheFogOnly) {
  struct Case {
    const char* what;
    std::optional<TColor> given;  // nullopt: nil
    TColor expected;
  };
  const Case cases[] = {
      {"equal colour", clWhite, clWhite},
      {"other colour", clRed, clRed},
      {"nil", std::nullopt, clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOGLFog fog;
    ChangeCounter counter;
    fog.SetOnChange(counter.Handler());
    TOGLColor given;
    if (c.given) given.SetColor(*c.given);
    TOGLColor* own = fog.Color();
    fog.SetColor(c.given ? &given : nullptr);
    EXPECT_EQ(fog.Color(), own);
    EXPECT_EQ(fog.Color()->Color(), c.expected);
    // All three rows expect one announcement, even for an equal colour or nil. SetColor on a fog
    // does not compare first as the plain setters do, and nil leaves the colour white.
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.lastSender, &fog);
  }

  // Set on the colour object itself: changed, but nobody hears of it.
  TOGLFog fog;
  ChangeCounter counter;
  fog.SetOnChange(counter.Handler());
  // The fog's colour object has no handler of its own, so code that needs the change announced has
  // to go through the fog's SetColor instead.
  fog.Color()->SetColor(clRed);
  EXPECT_EQ(fog.Color()->Color(), clRed);
  EXPECT_EQ(counter.count, 0);
}

// The reference value: the byte times 1/255 held in extended precision,
// the product rounded to Single.
float ExtendedChannel(unsigned byte) {
  // The expected bits depend on a 64-bit significand. Where long double is narrower, the build
  // stops here instead of producing last-bit mismatches in the tests.
  static_assert(std::numeric_limits<long double>::digits == 64, "x86 extended precision expected");
  // The order matters: the reciprocal is rounded first, then the product, and the cast to float
  // comes last. Dividing by 255 directly or working in float can round differently.
  return float((long double)byte * (1.0L / 255.0L));
}

// Compares bit patterns, so a result one ulp off or a negative zero fails, and prints both values
// with their bits.
void ExpectSameBits(float actual, float expected, const std::string& what) {
  EXPECT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected))
      << what << ": " << FloatText(actual) << " vs " << FloatText(expected);
}

TEST(SettingsObjects, GetGLColorConvertsTheLowThreeBytes) {
  struct Case {
    const char* what;
    TColor color;
    float rgba[4];
  };
  // The low byte is red: 0x00123456 gives red 0x56, green 0x34 and blue 0x12. clWindow is a system
  // colour whose low byte is 5, so it comes out as a very dark red and not as the window colour.
  const Case cases[] = {
      {"clGreen", clGreen, {0.0f, ExtendedChannel(128), 0.0f, 1.0f}},
      {"clWindow, not resolved", clWindow, {ExtendedChannel(5), 0.0f, 0.0f, 1.0f}},
      {"clWhite", clWhite, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"clBlack", clBlack, {0.0f, 0.0f, 0.0f, 1.0f}},
      {"mixed bytes", 0x00123456, {ExtendedChannel(0x56), ExtendedChannel(0x34), ExtendedChannel(0x12), 1.0f}},
  };
  for (const Case& c : cases) {
    TOGLColor color;
    color.SetColor(c.color);
    // -1 is outside the range of a channel, so an element that GetGLColor left unwritten would be
    // noticed.
    TGLColorArray out = {-1, -1, -1, -1};
    color.GetGLColor(out);
    for (int i = 0; i < 4; ++i) ExpectSameBits(out[i], c.rgba[i], std::string(c.what) + " [" + std::to_string(i) + "]");
  }

  // Every byte in every channel position, with and without a high byte.
  for (unsigned channel = 0; channel < 3; ++channel)
    for (unsigned byte = 0; byte < 256; ++byte)
      for (uint32_t high : {0x00000000u, 0x80000000u}) {
        TGLColorArray out;
        // Places the byte in one channel only: byte 128 in channel 1 gives 0x00008000, so green is
        // 128/255 and the others are zero. With the top bit set as well, the result must be the
        // same.
        ColorToGL(TColor(high | (byte << (8 * channel))), out);
        for (unsigned i = 0; i < 3; ++i)
          ExpectSameBits(out[i], i == channel ? ExtendedChannel(byte) : 0.0f,
                         "byte " + std::to_string(byte) + " channel " + std::to_string(channel));
        EXPECT_EQ(out[3], 1.0f);
      }
}

TEST(TOGLComponent, PropertyChangedAnnouncesWithTheComponentAsSender) {
  TOGLComponent component(nullptr);
  EXPECT_FALSE(component.OnChange());
  // Serves as a sender that is not the component, so the checks below can tell whether the
  // component passes on its argument or names itself.
  TOGLColor unrelated;
  component.PropertyChanged(&unrelated);  // no handler: nothing happens
  ChangeCounter counter;
  component.SetOnChange(counter.Handler());
  component.PropertyChanged(&unrelated);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.lastSender, &component);
  // The argument is not needed for the announcement: nil still raises the count and the sender
  // remains the component.
  component.PropertyChanged(nullptr);
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(counter.lastSender, &component);
}

}  // namespace
