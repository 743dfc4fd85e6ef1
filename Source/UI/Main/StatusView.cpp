#include "UI/Main/StatusView.h"

#include "UI/Main/StatusPresentation.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/SimpleLabel.h"
#include "UI/Widgets/SimpleTextButton.h"

using State = Lowrig::LowrigEditorService::State;

StatusView::StatusView(Lowrig::LowrigEditorService& editorService, OverlayComponent& statusOverlay,
                       SimpleTextButton& menu, SimpleLabel& versions)
    : service(editorService), overlay(statusOverlay), menuButton(menu), versionLabel(versions)
{
}

bool StatusView::showState(double progress)
{
    const auto state = service.getState();
    const auto lacksPermission =
        service.getUnopenedDevice() == Lowrig::LowrigEditorService::UnopenedDevice::AccessDenied;
    const auto view =
        overlayStatusFor(state, juce::String::fromUTF8(service.getErrorMessage().c_str()), lacksPermission);

    const auto attention = state == State::FirmwareUpdateRequired;
    menuButton.setTextColours(juce::Colour(attention ? menuAttentionTextColour : menuTextColour),
                              juce::Colour(attention ? menuAttentionTextColour : menuPressedTextColour));
    menuButton.repaint();

    iStatusDisplay& display = overlay;
    display.setShown(view.text.isNotEmpty());
    display.setText(view.text, state == State::ErrorState);
    display.setSpinnerVisible(view.busy);
    display.setProgress(view.showsProgress ? progress : -1.0);
    return view.text.isEmpty();
}

void StatusView::showVersion(bool simulated)
{
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    const auto hasDevice = service.getFirmwareVersionInfo(version);
    const auto line = versionLine(hasDevice, version, simulated);
    // Logged when it changes, so that a script driving the window can read it.
    if (line != versionLabel.getText())
        Tolvane::logMessage(Tolvane::Info, "Version line: %s", line.toRawUTF8());
    versionLabel.setText(line);
    versionLabel.repaint();
}
