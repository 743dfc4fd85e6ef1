// The main component's update pass on the GUI thread: it takes everything recorded since the last
// pass under pendingLock, then shows the status, the version line, the routing and the values.

#include "UI/Main/MainComponent.h"

#include "UI/Main/RoutingPath.h"
#include "UI/Widgets/PaintAdapter.h"

using Lowrig::LowrigParamID;
using Lowrig::ParameterValue;

void MainComponent::runStatusUpdate()
{
    int32_t kinds;
    std::map<LowrigParamID, ParameterValue> values;
    double progress;
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        kinds = dirtyFlags;
        dirtyFlags = 0;
        values.swap(pendingValues);
        progress = progressValue;
    }

    if ((kinds & StatusDirty) != 0)
        controls->setEnabled(status->showState(progress));
    if ((kinds & VersionDirty) != 0)
        status->showVersion(deviceNotice.simulated);
    if ((kinds & RoutingDirty) != 0)
        routing->repaint();
    // A refresh reloads everything from the service, which already holds the values reported.
    if ((kinds & AllValuesDirty) != 0)
        controls->showAllFromService();
    else
        controls->deliver(values);
}

void MainComponent::paintRouting(juce::Graphics& g)
{
    const auto stageA = static_cast<int>(controls->currentValue(Lowrig::StageSelectA).value);
    const auto stageB = static_cast<int>(controls->currentValue(Lowrig::StageSelectB).value);
    g.setColour(juce::Colours::white);
    g.strokePath(routingPath(stageA, stageB), juce::PathStrokeType(LowrigSkin::routingLineThickness));
}
