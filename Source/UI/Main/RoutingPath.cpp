/*
 * Draws each tap as two joined segments, vertical from its routing point and then horizontal to a
 * common end, and collects both in one path.
 */
#include "UI/Main/RoutingPath.h"

#include "UI/Skin/LowrigSkinLayout.h"

namespace
{
void addTap(juce::Path& path, int stage, int lineY)
{
    // Guards the table index; the other tap is still drawn.
    if (stage < 0 || stage >= LowrigSkin::routingPointCount)
        return;
    const auto point = LowrigSkin::routingPoints[stage];
    path.startNewSubPath(static_cast<float>(point.x), static_cast<float>(point.y));
    path.lineTo(static_cast<float>(point.x), static_cast<float>(lineY));
    path.lineTo(static_cast<float>(LowrigSkin::tapLineEndX), static_cast<float>(lineY));
}
} // namespace

juce::Path routingPath(int stageA, int stageB)
{
    juce::Path path;
    addTap(path, stageA, LowrigSkin::stageALineY);
    addTap(path, stageB, LowrigSkin::stageBLineY);
    return path;
}
