// Basic value types shared by the framework and the components: Single, TColor
// with its named values, small enumerations and a bit set over an enumeration.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/keys.h"  // TKey and the vk* key codes

using Single = float;
using TColor = int32_t;  // 0x00BBGGRR; system colours have the high byte 0x80

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
// System colours: high byte 0x80, low byte the system colour index.
constexpr TColor clScrollBar = TColor(0x80000000);
constexpr TColor clBackground = TColor(0x80000001);
constexpr TColor clActiveCaption = TColor(0x80000002);
constexpr TColor clInactiveCaption = TColor(0x80000003);
constexpr TColor clMenu = TColor(0x80000004);
constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowFrame = TColor(0x80000006);
constexpr TColor clMenuText = TColor(0x80000007);
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clCaptionText = TColor(0x80000009);
constexpr TColor clActiveBorder = TColor(0x8000000A);
constexpr TColor clInactiveBorder = TColor(0x8000000B);
constexpr TColor clAppWorkSpace = TColor(0x8000000C);
constexpr TColor clHighlight = TColor(0x8000000D);
constexpr TColor clHighlightText = TColor(0x8000000E);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clBtnShadow = TColor(0x80000010);
constexpr TColor clGrayText = TColor(0x80000011);
constexpr TColor clBtnText = TColor(0x80000012);
constexpr TColor clInactiveCaptionText = TColor(0x80000013);
constexpr TColor clBtnHighlight = TColor(0x80000014);

// A set of up to 32 members of an enumeration with ordinals from 0.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(E e) const { return (bits_ >> unsigned(e)) & 1u; }
  constexpr void Include(E e) { bits_ |= 1u << unsigned(e); }
  constexpr void Exclude(E e) { bits_ &= ~(1u << unsigned(e)); }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TSet&) const = default;

 private:
  uint32_t bits_ = 0;
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton : unsigned char { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem : unsigned char { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

struct TPoint {
  int X = 0, Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool operator==(const TRect&) const = default;
};

#include "framework/core/events.h"

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
template <> struct TEventTypeName<TMouseEvent> {
  static constexpr const char* value = "TMouseEvent";
};
template <> struct TEventTypeName<TMouseMoveEvent> {
  static constexpr const char* value = "TMouseMoveEvent";
};
// A handler that sets Key to 0 stops the key: no later handler sees it.
using TKeyEvent = TEvent<TObject*, TKey&, TShiftState>;
// The text a key typed, UTF-8; a handler that empties it stops it.
using TKeyPressEvent = TEvent<TObject*, std::string&>;
// WheelDelta: +-120 a notch; MousePos in the sender's client coordinates; a
// handler that sets Handled stops the event from going on to the parent.
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;
template <> struct TEventTypeName<TKeyEvent> {
  static constexpr const char* value = "TKeyEvent";
};
template <> struct TEventTypeName<TKeyPressEvent> {
  static constexpr const char* value = "TKeyPressEvent";
};
template <> struct TEventTypeName<TMouseWheelEvent> {
  static constexpr const char* value = "TMouseWheelEvent";
};
