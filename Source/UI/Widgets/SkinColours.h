#pragma once

#include <cstdint>

// Colours the widgets share with the painted skin, so that what the code draws matches the panel.
namespace SkinColours
{
constexpr uint32_t accent = 0xffe39b2d;
constexpr uint32_t engraving = 0xffc6cad0;
constexpr uint32_t brightText = 0xffeeeeee;
constexpr uint32_t displayWindow = 0xff0a0b0d;
constexpr uint32_t displayEdge = 0xff42464d;
constexpr uint32_t panel = 0xff18191c;
constexpr uint32_t refusedText = 0xffff5a4a;
} // namespace SkinColours
