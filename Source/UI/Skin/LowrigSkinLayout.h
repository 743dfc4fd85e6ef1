#pragma once

#include <cstdint>

// Geometry of the editor's fixed 640 x 426 skin, in skin pixels. The window's controls are placed
// with these rectangles and the skin generator paints the background around the same numbers, so
// the two always agree.
namespace LowrigSkin
{

// A control rectangle: x, y, width, height in pixels of the 640 x 426 layout.
struct Rect
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

    constexpr int32_t right() const { return x + width; }
    constexpr int32_t bottom() const { return y + height; }
    constexpr int32_t centreX() const { return x + width / 2; }
    constexpr int32_t centreY() const { return y + height / 2; }
};

struct Point
{
    int32_t x;
    int32_t y;
};

constexpr int32_t skinWidth = 640;
constexpr int32_t skinHeight = 426;

// Skin images are painted at this multiple of the layout so the window stays sharp when zoomed.
constexpr int32_t imageScale = 2;

constexpr Rect fullArea{0, 0, skinWidth, skinHeight};
constexpr Rect overlay = fullArea;
constexpr Rect background = fullArea;
constexpr Rect routing = fullArea;
constexpr Rect dragBar{0, 0, 640, 66};
constexpr Rect statusLine{20, 404, 597, 16};
// On the status line's right, where the versions of a connected device would go.
constexpr Rect doctorButton{447, 404, 170, 16};
constexpr Rect menuButton{14, 14, 60, 20};
// The Help and About panels: the window below its title strip, above the status line.
constexpr Rect infoPanel{0, 66, 640, 338};

// Amp type selectors and cabinet slot buttons, one pair per row; row 1 is the lowest.
constexpr Rect ampType1{137, 375, 144, 28};
constexpr Rect ampType2{137, 331, 144, 28};
constexpr Rect ampType3{137, 288, 144, 28};
constexpr Rect cabinet0{299, 375, 315, 28};
constexpr Rect cabinet1{299, 331, 315, 28};
constexpr Rect cabinet2{299, 288, 315, 28};

constexpr Rect knobA{133, 172, 73, 78};
constexpr Rect knobB{36, 172, 73, 78};
constexpr Rect level{352, 221, 66, 29};
constexpr Rect output{297, 181, 121, 29};
constexpr Rect stageA{493, 221, 121, 29};
constexpr Rect stageB{493, 181, 121, 29};

constexpr Rect maximiseButton{522, 14, 32, 32};
constexpr Rect minimiseButton{558, 14, 32, 32};
constexpr Rect closeButton{594, 14, 32, 32};

// The knob film strip: square frames in one column.
constexpr int32_t knobFilmColumns = 1;
constexpr int32_t knobFilmRows = 99;

// Taps of the signal chain, indexed by the value of a stage selector (INPUT ... CAB).
constexpr int32_t routingPointCount = 7;
constexpr Point routingPoints[routingPointCount] = {{56, 122},  {156, 122}, {245, 122}, {336, 121},
                                                    {371, 121}, {458, 121}, {557, 122}};
constexpr const char* routingStageNames[routingPointCount] = {"INPUT", "GAIN", "DYNA", "EQ",
                                                              "BLEND", "AMP",  "CAB"};

// The lines of the two stage taps run at these heights and end at the outputs.
constexpr int32_t stageALineY = 162;
constexpr int32_t stageBLineY = 80;
constexpr int32_t tapLineEndX = 570;
constexpr float routingLineThickness = 2.0f;

} // namespace LowrigSkin
