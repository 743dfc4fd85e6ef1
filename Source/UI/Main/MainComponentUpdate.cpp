// The main component's update pass on the GUI thread: it takes everything recorded since the last
// pass under pendingLock, then shows the status, the version line, the routing and the values.

#include "Bundles/JuceText.h"
#include "UI/Main/MainComponent.h"

#include "UI/Main/RoutingPath.h"
#include "UI/Main/StatusPresentation.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/PaintAdapter.h"
#include "UI/Widgets/SimpleLabel.h"

using Lowrig::LowrigParamID;
using Lowrig::ParameterValue;
using State = Lowrig::LowrigEditorService::State;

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
        showStatus(progress);
    if ((kinds & VersionDirty) != 0)
        showVersion();
    if ((kinds & RoutingDirty) != 0)
        routing->repaint();
    deliverValues(kinds, values);
}

void MainComponent::showStatus(double progress)
{
    const auto state = service->getState();
    const auto lacksPermission =
        service->getUnopenedDevice() == Lowrig::LowrigEditorService::UnopenedDevice::AccessDenied;
    const auto view = statusViewFor(state, Lowrig::juceText(service->getErrorMessage(), "Error message"),
                                    lacksPermission, service->isRetryPending());

    const auto attention = state == State::FirmwareUpdateRequired;
    menuButton->setTextColours(juce::Colour(attention ? menuAttentionTextColour : menuTextColour),
                               juce::Colour(attention ? menuAttentionTextColour : menuPressedTextColour));
    menuButton->repaint();

    iStatusDisplay& display = *overlay;
    display.setShown(view.text.isNotEmpty());
    display.setText(view.text, state == State::ErrorState);
    display.setSpinnerVisible(view.busy);
    display.setProgress(view.showsProgress ? progress : -1.0);
    doctorButton->setVisible(
        connectionReport != nullptr &&
        (state == State::NotConnected ||
         service->getUnopenedDevice() != Lowrig::LowrigEditorService::UnopenedDevice::None));
    // Covered controls take neither keys nor the focus.
    for (auto* control : controls)
        control->setEnabled(view.text.isEmpty());
}

void MainComponent::showVersion()
{
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    const auto hasDevice = service->getFirmwareVersionInfo(version);
    const auto line = versionLine(hasDevice, version, deviceNotice.simulated);
    statusLine->setText(line);
    statusLine->repaint();
}

void MainComponent::deliverValues(int32_t kinds, const std::map<LowrigParamID, ParameterValue>& values)
{
    if ((kinds & AllValuesDirty) != 0)
    {
        for (const auto* listeners : {&extraListeners, &controlListeners})
            for (const auto& [id, listener] : *listeners)
                listener(currentValue(id));
        for (const auto& refresh : cabinetRefreshers)
            refresh();
        return;
    }

    for (const auto& [id, value] : values)
        for (const auto* listeners : {&extraListeners, &controlListeners})
        {
            const auto range = listeners->equal_range(id);
            for (auto it = range.first; it != range.second; ++it)
                it->second(value);
        }
}

void MainComponent::paintRouting(juce::Graphics& g)
{
    const auto stageA = static_cast<int>(currentValue(Lowrig::StageSelectA).value);
    const auto stageB = static_cast<int>(currentValue(Lowrig::StageSelectB).value);
    g.setColour(juce::Colours::white);
    g.strokePath(routingPath(stageA, stageB), juce::PathStrokeType(LowrigSkin::routingLineThickness));
}
