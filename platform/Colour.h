#pragma once

#include <cstdint>

// Colours as files and properties hold them: 0x00BBGGRR. Values whose high byte is 0xFF name a
// system colour by index (the button face, the window, ...), resolved against the palette.
namespace platform {

using TColor = std::uint32_t;

constexpr TColor rgbColour(int red, int green, int blue) {
    return TColor(red & 0xFF) | TColor(green & 0xFF) << 8 | TColor(blue & 0xFF) << 16;
}
constexpr int redOf(TColor c) {
    return int(c & 0xFF);
}
constexpr int greenOf(TColor c) {
    return int(c >> 8 & 0xFF);
}
constexpr int blueOf(TColor c) {
    return int(c >> 16 & 0xFF);
}

constexpr TColor kSystemColourFlag = 0xFF000000;
constexpr bool isSystemColour(TColor c) {
    return (c & 0xFF000000) == kSystemColourFlag;
}
constexpr int systemColourIndex(TColor c) {
    return int(c & 0xFF);
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clWindow = kSystemColourFlag | 5;
inline constexpr TColor clWindowText = kSystemColourFlag | 8;
inline constexpr TColor clHighlight = kSystemColourFlag | 13;
inline constexpr TColor clHighlightText = kSystemColourFlag | 14;
inline constexpr TColor clBtnFace = kSystemColourFlag | 15;
inline constexpr TColor clBtnShadow = kSystemColourFlag | 16;
inline constexpr TColor clGrayText = kSystemColourFlag | 17;
inline constexpr TColor clBtnText = kSystemColourFlag | 18;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The component library's accent (skin shapes, focus outlines): red 225, green 31, blue 38.
inline constexpr TColor kAccentColour = 2498529;
static_assert(kAccentColour == rgbColour(225, 31, 38));

}  // namespace platform
