/*
 * Reads the service afresh on each call and pushes the result into widgets owned elsewhere, with
 * the wording left to the functions in StatusPresentation. The update pass calls showState and
 * showVersion separately, each under its own dirty flag. What showState returns decides whether
 * the parameter controls are enabled.
 */
#include "UI/Main/StatusView.h"

#include "Bundles/JuceText.h"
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
    // Kept in a local so that the overlay, the menu colours and the error style all describe the
    // same state within one pass.
    const auto state = service.getState();
    const auto lacksPermission =
        service.getUnopenedDevice() == Lowrig::LowrigEditorService::UnopenedDevice::AccessDenied;
    const auto view = overlayStatusFor(state, Lowrig::juceText(service.getErrorMessage(), "Error message"),
                                       lacksPermission, service.isRetryPending());

    const auto attention = state == State::FirmwareUpdateRequired;
    menuButton.setTextColours(juce::Colour(attention ? menuAttentionTextColour : menuTextColour),
                              juce::Colour(attention ? menuAttentionTextColour : menuPressedTextColour));
    menuButton.repaint();

    iStatusDisplay& display = overlay;
    display.setShown(view.text.isNotEmpty());
    display.setText(view.text, state == State::ErrorState);
    display.setSpinnerVisible(view.busy);
    // A negative value, outside the 0..1 range, stands for no bar, since 0 is a bar at its start.
    display.setProgress(view.showsProgress ? progress : -1.0);
    if (connectionHelp != nullptr)
        connectionHelp->setVisible(state == State::NotConnected ||
                                   service.getUnopenedDevice() !=
                                       Lowrig::LowrigEditorService::UnopenedDevice::None);
    return view.text.isEmpty();
}

void StatusView::offerConnectionHelp(SimpleTextButton& button)
{
    // Only the pointer is stored, so the button's visibility is first set by the next showState.
    connectionHelp = &button;
}

void StatusView::showVersion(bool simulated)
{
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    const auto hasDevice = service.getFirmwareVersionInfo(version);
    // Without a device, versionLine leaves the version record out.
    versionLabel.setText(versionLine(hasDevice, version, simulated));
    versionLabel.repaint();
}
