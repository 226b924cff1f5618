// Key codes of our own, the same on every backend: each backend translates
// its window system's keys into these. Letters and digits are their upper-case
// ASCII codes ('A', '7'), whatever the layout and the shift state; a key that
// has no code here arrives as 0 with the text it typed.
#pragma once

#include <cstdint>

using TKey = uint16_t;

constexpr TKey vkBack = 0x08;
constexpr TKey vkTab = 0x09;
constexpr TKey vkReturn = 0x0D;
constexpr TKey vkShift = 0x10;
constexpr TKey vkControl = 0x11;
constexpr TKey vkMenu = 0x12;  // Alt
constexpr TKey vkPause = 0x13;
constexpr TKey vkCapital = 0x14;  // Caps Lock
constexpr TKey vkEscape = 0x1B;
constexpr TKey vkSpace = 0x20;
constexpr TKey vkPrior = 0x21;  // Page Up
constexpr TKey vkNext = 0x22;   // Page Down
constexpr TKey vkPageUp = vkPrior;
constexpr TKey vkPageDown = vkNext;
constexpr TKey vkEnd = 0x23;
constexpr TKey vkHome = 0x24;
constexpr TKey vkLeft = 0x25;
constexpr TKey vkUp = 0x26;
constexpr TKey vkRight = 0x27;
constexpr TKey vkDown = 0x28;
constexpr TKey vkSnapshot = 0x2C;  // Print Screen
constexpr TKey vkInsert = 0x2D;
constexpr TKey vkDelete = 0x2E;
constexpr TKey vk0 = 0x30;  // vk0..vk9 are '0'..'9'
constexpr TKey vk9 = 0x39;
constexpr TKey vkA = 0x41;  // vkA..vkZ are 'A'..'Z'
constexpr TKey vkZ = 0x5A;
constexpr TKey vkLWin = 0x5B;
constexpr TKey vkRWin = 0x5C;
constexpr TKey vkApps = 0x5D;  // the context-menu key
constexpr TKey vkNumpad0 = 0x60;  // vkNumpad0..vkNumpad9 follow one another
constexpr TKey vkNumpad9 = 0x69;
constexpr TKey vkMultiply = 0x6A;
constexpr TKey vkAdd = 0x6B;
constexpr TKey vkSubtract = 0x6D;
constexpr TKey vkDecimal = 0x6E;
constexpr TKey vkDivide = 0x6F;
constexpr TKey vkF1 = 0x70;  // vkF1..vkF12 follow one another
constexpr TKey vkF2 = 0x71;
constexpr TKey vkF3 = 0x72;
constexpr TKey vkF4 = 0x73;
constexpr TKey vkF5 = 0x74;
constexpr TKey vkF6 = 0x75;
constexpr TKey vkF7 = 0x76;
constexpr TKey vkF8 = 0x77;
constexpr TKey vkF9 = 0x78;
constexpr TKey vkF10 = 0x79;
constexpr TKey vkF11 = 0x7A;
constexpr TKey vkF12 = 0x7B;
constexpr TKey vkNumLock = 0x90;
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
