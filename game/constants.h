#pragma once
// The game's fixed measures and the game window's colours, each named once. Places and sizes are
// in twips; colours are 0x00BBGGRR. The other windows keep their colours with their layouts.
#include "platform/color.h"

namespace kelto {

// The level map: at most this many levels of this many screens of this many blocks, each block
// four numbers (Left, Top, Width, Height).
inline constexpr int kMaxLevels = 20;
inline constexpr int kScreensPerLevel = 10;
inline constexpr int kBlocksPerScreen = 10;
inline constexpr int kBlockFields = 4;

// The play field (Picture1) in the game window.
inline constexpr int kFieldTop = 360;
inline constexpr int kFieldWidth = 8000;
inline constexpr int kFieldHeight = 5295;
// A hero whose Top is below this line has fallen out of the field.
inline constexpr int kFallOutLine = 5640;

// Where the hero stands when a level begins, and where the window's design puts it.
inline constexpr int kLevelStartLeft = 300;
inline constexpr int kLevelStartTop = 3900;
inline constexpr int kNewGameStartLeft = 480;
inline constexpr int kNewGameStartTop = 3420;

// The menu bar's two halves: where they rest open and closed, and their top once loaded.
inline constexpr int kBarTop = 5820;
inline constexpr int kBarRightOpen = 3960;
inline constexpr int kBarRightClosed = 8040;
inline constexpr int kBarLeftOpen = -60;
inline constexpr int kBarLeftClosed = -4080;

// Colours of the game window.
inline constexpr Color kSky{0x00FFC0C0};  // the play field, the hero's back
inline constexpr Color kGreen{0x0000C000};
inline constexpr Color kOrange{0x000080FF};
inline constexpr Color kBrown{0x00004080};
inline constexpr Color kPaleYellow{0x00C0FFFF};  // the menu bar's captions
inline constexpr Color kYellow{0x0000FFFF};      // a pressed caption, the loading notice
inline constexpr Color kPaleGreen{0x00C0FFC0};   // the level caption
inline constexpr Color kPalePeach{0x00C0E0FF};   // the bar's left half under its picture
inline constexpr Color kPalePink{0x00C0C0FF};    // the bar's right half under its picture
inline constexpr Color kRed{0x000000FF};         // "Игра сохранена"
inline constexpr Color kCyan{0x00FFFF00};
inline constexpr Color kBlack{0x00000000};
inline constexpr Color kBoltColor = Rgb(122, 190, 252);

}  // namespace kelto
