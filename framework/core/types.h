// Basic value types shared by the framework and the components: Single, TColor
// with its named values, small enumerations and a bit set over an enumeration.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/export.h"
#include "platform/keys.h"  // TKey and the vk* key codes

// The framework's single-precision float.
using Single = float;
using TColor = int32_t;  // 0x00BBGGRR; a system colour is 0x80 in the high byte, its index in the low byte

constexpr TColor clBlack = 0x000000;  // no red, green or blue
constexpr TColor clMaroon = 0x000080;  // dark red
constexpr TColor clGreen = 0x008000;  // dark green
constexpr TColor clOlive = 0x008080;  // dark yellow
constexpr TColor clNavy = 0x800000;  // dark blue
constexpr TColor clPurple = 0x800080;  // dark magenta
constexpr TColor clTeal = 0x808000;  // dark cyan
constexpr TColor clGray = 0x808080;  // mid grey
constexpr TColor clSilver = 0xC0C0C0;  // light grey
constexpr TColor clRed = 0x0000FF;  // full red
constexpr TColor clLime = 0x00FF00;  // full green
constexpr TColor clYellow = 0x00FFFF;  // red and green
constexpr TColor clBlue = 0xFF0000;  // full blue
constexpr TColor clFuchsia = 0xFF00FF;  // red and blue
constexpr TColor clAqua = 0xFFFF00;  // green and blue
constexpr TColor clWhite = 0xFFFFFF;  // all three at full
constexpr TColor clNone = 0x1FFFFFFF;  // no colour
constexpr TColor clDefault = 0x20000000;  // the default colour of whatever uses it
constexpr TColor clScrollBar = TColor(0x80000000);  // scroll bar track
constexpr TColor clBackground = TColor(0x80000001);  // desktop
constexpr TColor clActiveCaption = TColor(0x80000002);  // title bar of the active window
constexpr TColor clInactiveCaption = TColor(0x80000003);  // title bar of an inactive window
constexpr TColor clMenu = TColor(0x80000004);  // menu background
constexpr TColor clWindow = TColor(0x80000005);  // window background
constexpr TColor clWindowFrame = TColor(0x80000006);  // window frame
constexpr TColor clMenuText = TColor(0x80000007);  // text in menus
constexpr TColor clWindowText = TColor(0x80000008);  // text in windows
constexpr TColor clCaptionText = TColor(0x80000009);  // text in the active title bar
constexpr TColor clActiveBorder = TColor(0x8000000A);  // border of the active window
constexpr TColor clInactiveBorder = TColor(0x8000000B);  // border of an inactive window
constexpr TColor clAppWorkSpace = TColor(0x8000000C);  // background of a multi-document area
constexpr TColor clHighlight = TColor(0x8000000D);  // selected item background
constexpr TColor clHighlightText = TColor(0x8000000E);  // selected item text
constexpr TColor clBtnFace = TColor(0x8000000F);  // face of buttons and dialogs
constexpr TColor clBtnShadow = TColor(0x80000010);  // shaded edge of buttons
constexpr TColor clGrayText = TColor(0x80000011);  // disabled text
constexpr TColor clBtnText = TColor(0x80000012);  // text on buttons
constexpr TColor clInactiveCaptionText = TColor(0x80000013);  // text in an inactive title bar
constexpr TColor clBtnHighlight = TColor(0x80000014);  // lit edge of buttons

// A set of up to 32 members of an enumeration with ordinals from 0.
template <class E>
class OGLVIEW_API TSet {
 public:
  // The empty set.
  constexpr TSet() = default;
  // The set of items.
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  // The set whose bit n holds the member of ordinal n.
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(E e) const { return (bits_ >> unsigned(e)) & 1u; }  // Whether e is in the set.
  constexpr void Include(E e) { bits_ |= 1u << unsigned(e); }  // Adds e.
  constexpr void Exclude(E e) { bits_ &= ~(1u << unsigned(e)); }  // Removes e.
  constexpr uint32_t Bits() const { return bits_; }  // Bit n set for the member of ordinal n.
  constexpr bool Empty() const { return bits_ == 0; }  // Whether no member is in the set.
  constexpr bool operator==(const TSet&) const = default;  // Same members.

 private:
  uint32_t bits_ = 0;
};

// Where a control sits in its parent: docked to an edge or filling what is left.
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The mouse button that was pressed or released.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
// A modifier key or mouse button held down during an input event; ssDouble
// marks the second press of a double click.
enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;  // The modifiers and buttons held down.
// A style a font may be drawn in.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;  // The styles of a font.

// A point in pixels.
struct OGLVIEW_API TPoint {
  int X = 0;  // Horizontal, growing to the right.
  int Y = 0;  // Vertical, growing downwards.
  constexpr bool operator==(const TPoint&) const = default;  // Same coordinates.
};

// A rectangle in pixels; Right and Bottom lie just outside it.
struct OGLVIEW_API TRect {
  int Left = 0;    // First column inside.
  int Top = 0;     // First row inside.
  int Right = 0;   // First column past the right edge.
  int Bottom = 0;  // First row past the bottom edge.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }  // Whether it holds no pixel.
  constexpr int Width() const { return Right - Left; }  // Right - Left.
  constexpr int Height() const { return Bottom - Top; }  // Bottom - Top.
  constexpr bool operator==(const TRect&) const = default;  // Same four edges.
};

#include "framework/core/events.h"

// A button pressed or released at X, Y in the sender's client coordinates.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
// The pointer moved to X, Y in the sender's client coordinates.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
// TMouseEvent's name.
template <> struct TEventTypeName<TMouseEvent> {
  // The type's name.
  static constexpr const char* value = "TMouseEvent";
};
// TMouseMoveEvent's name.
template <> struct TEventTypeName<TMouseMoveEvent> {
  // The type's name.
  static constexpr const char* value = "TMouseMoveEvent";
};
// A handler that sets Key to 0 stops the key: no later handler sees it.
using TKeyEvent = TEvent<TObject*, TKey&, TShiftState>;
// The text a key typed, UTF-8; a handler that empties it stops it.
using TKeyPressEvent = TEvent<TObject*, std::string&>;
// WheelDelta: +-120 a notch; MousePos in the sender's client coordinates; a
// handler that sets Handled stops the event from going on to the parent.
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;
// TKeyEvent's name.
template <> struct TEventTypeName<TKeyEvent> {
  // The type's name.
  static constexpr const char* value = "TKeyEvent";
};
// TKeyPressEvent's name.
template <> struct TEventTypeName<TKeyPressEvent> {
  // The type's name.
  static constexpr const char* value = "TKeyPressEvent";
};
// TMouseWheelEvent's name.
template <> struct TEventTypeName<TMouseWheelEvent> {
  // The type's name.
  static constexpr const char* value = "TMouseWheelEvent";
};
