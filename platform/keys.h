// Key codes of our own, the same on every backend: each backend translates
// its window system's keys into these. Letters and digits are their upper-case
// ASCII codes ('A', '7'), whatever the layout and the shift state; a key that
// has no code here arrives as 0 with the text it typed.
#pragma once

#include <cstdint>

// A key code: one of the vk constants below, or 0 for a key without one.
using TKey = uint16_t;

constexpr TKey vkBack = 0x08;  // Backspace
constexpr TKey vkTab = 0x09;  // Tab; moves the focus unless a handler stops it
constexpr TKey vkReturn = 0x0D;  // Enter, on the main block and the keypad
constexpr TKey vkShift = 0x10;  // either Shift key
constexpr TKey vkControl = 0x11;  // either Ctrl key
constexpr TKey vkMenu = 0x12;  // Alt
constexpr TKey vkPause = 0x13;  // Pause/Break
constexpr TKey vkCapital = 0x14;  // Caps Lock
constexpr TKey vkEscape = 0x1B;  // Esc
constexpr TKey vkSpace = 0x20;  // the space bar
constexpr TKey vkPrior = 0x21;  // Page Up
constexpr TKey vkNext = 0x22;   // Page Down
constexpr TKey vkPageUp = vkPrior;  // another name of vkPrior
constexpr TKey vkPageDown = vkNext;  // another name of vkNext
constexpr TKey vkEnd = 0x23;  // End
constexpr TKey vkHome = 0x24;  // Home
constexpr TKey vkLeft = 0x25;  // Left arrow
constexpr TKey vkUp = 0x26;  // Up arrow
constexpr TKey vkRight = 0x27;  // Right arrow
constexpr TKey vkDown = 0x28;  // Down arrow
constexpr TKey vkSnapshot = 0x2C;  // Print Screen
constexpr TKey vkInsert = 0x2D;  // Insert
constexpr TKey vkDelete = 0x2E;  // Delete, on the main block and the keypad
constexpr TKey vk0 = 0x30;  // vk0..vk9 are '0'..'9'
constexpr TKey vk9 = 0x39;  // the last digit, '9'
constexpr TKey vkA = 0x41;  // vkA..vkZ are 'A'..'Z'
constexpr TKey vkZ = 0x5A;  // the last letter, 'Z'
constexpr TKey vkLWin = 0x5B;  // the left logo (Super) key
constexpr TKey vkRWin = 0x5C;  // the right logo (Super) key
constexpr TKey vkApps = 0x5D;  // the context-menu key
constexpr TKey vkNumpad0 = 0x60;  // vkNumpad0..vkNumpad9 follow one another
constexpr TKey vkNumpad9 = 0x69;  // the last keypad digit
constexpr TKey vkMultiply = 0x6A;  // keypad *
constexpr TKey vkAdd = 0x6B;  // keypad +
constexpr TKey vkSubtract = 0x6D;  // keypad -
constexpr TKey vkDecimal = 0x6E;  // keypad decimal point
constexpr TKey vkDivide = 0x6F;  // keypad /
constexpr TKey vkF1 = 0x70;  // vkF1..vkF12 follow one another
constexpr TKey vkF2 = 0x71;  // F2
constexpr TKey vkF3 = 0x72;  // F3
constexpr TKey vkF4 = 0x73;  // F4
constexpr TKey vkF5 = 0x74;  // F5
constexpr TKey vkF6 = 0x75;  // F6
constexpr TKey vkF7 = 0x76;  // F7
constexpr TKey vkF8 = 0x77;  // F8
constexpr TKey vkF9 = 0x78;  // F9
constexpr TKey vkF10 = 0x79;  // F10
constexpr TKey vkF11 = 0x7A;  // F11
constexpr TKey vkF12 = 0x7B;  // F12
constexpr TKey vkNumLock = 0x90;  // Num Lock
constexpr TKey vkScroll = 0x91;  // Scroll Lock
// The punctuation keys of a US layout, by position.
constexpr TKey vkOemSemicolon = 0xBA;  // ; :
constexpr TKey vkOemPlus = 0xBB;       // = +
constexpr TKey vkOemComma = 0xBC;      // , <
constexpr TKey vkOemMinus = 0xBD;      // - _
constexpr TKey vkOemPeriod = 0xBE;     // . >
constexpr TKey vkOemSlash = 0xBF;      // / ?
constexpr TKey vkOemGrave = 0xC0;      // ` ~
constexpr TKey vkOemOpenBracket = 0xDB;   // [ {
constexpr TKey vkOemBackslash = 0xDC;     // \ |
constexpr TKey vkOemCloseBracket = 0xDD;  // ] }
constexpr TKey vkOemQuote = 0xDE;         // ' "
