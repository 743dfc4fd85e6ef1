// The main component's construction, its layout and the calls that any thread may make.

#include "UI/Main/MainComponent.h"

#include "Bundles/JuceText.h"
#include "UI/Main/HelpTexts.h"
#include "UI/Main/StatusPresentation.h"
#include "UI/Overlay/InfoPanel.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Preview/ImportPreviewPanel.h"
#include "UI/Skin/SkinImages.h"
#include "UI/Widgets/DragBar.h"
#include "UI/Widgets/HoverTooltips.h"
#include "UI/Widgets/PaintAdapter.h"
#include "UI/Widgets/SimpleImageButton.h"
#include "UI/Widgets/SimpleLabel.h"
#include "UI/Widgets/SkinLookAndFeel.h"
#include "UI/Widgets/StaticImage.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace Skin = LowrigSkin;
using Lowrig::LowrigParamID;
using Lowrig::ParameterValue;

namespace
{
constexpr float overlayLine1FontHeight = 26.0f;
constexpr float overlayLine2FontHeight = 20.0f;
// "MENU" fits its 60 x 20 frame with room on either side.
constexpr float menuFontHeight = 17.0f;
constexpr size_t errorMessageCapacity = 512;

constexpr int tooltipDelayMs = 700;

juce::Font plainFont(float height)
{
    return juce::Font(height, juce::Font::plain);
}

// Tab visits the controls in reading order: MENU, the upper controls, the slot rows; the window's
// own buttons come last.
const char* const focusOrder[] = {"menu", "doctor",   "519",      "512",      "520",  "518",
                                  "517",  "516",      "515",      "cabinet2", "514",  "cabinet1",
                                  "513",  "cabinet0", "maximise", "minimise", "close"};
} // namespace

// Builds the children from back to front, then the commands, then the listener functions, and
// registers with the service last. connectionReport is moved out of options here, before the rest
// of options goes to CommandFlows.
MainComponent::MainComponent(juce::PropertiesFile* settingsFile, Lowrig::LowrigEditorService* editorService,
                             CommandOptions options)
    : skinLook(std::make_unique<SkinLookAndFeel>()), settings(settingsFile), service(editorService),
      connectionReport(std::move(options.connectionReport))
{
    setLookAndFeel(skinLook.get());
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    // The window gives the focus here when it opens, so that the first Tab reaches the first control.
    setWantsKeyboardFocus(true);

    // Built first, added last, so that it covers everything built in between.
    auto newOverlay = std::make_unique<OverlayComponent>();
    newOverlay->setLineFontHeights(overlayLine1FontHeight, overlayLine2FontHeight);
    newOverlay->setComponentID("overlay");

    addDecoration(new StaticImage(getSkinImage(SkinImageID::Background)), Skin::background)
        ->setComponentID("background");
    routing = addDecoration(new PaintAdapter([this](juce::Graphics& g) { paintRouting(g); }), Skin::routing);
    routing->setComponentID("routing");
    auto* dragBar = addDecoration(new DragBar(), Skin::dragBar);
    dragBar->setComponentID("dragBar");

    statusLine = addDecoration(new SimpleLabel(juce::String()), Skin::statusLine);
    statusLine->setComponentID("statusLine");
    statusLine->setTextColours(juce::Colour(statusLineColour), juce::Colour(statusLineColour));
    statusLine->setFont(plainFont(10.0f));

    doctorButton = addDecoration(new SimpleTextButton("Why is my device not found?"), Skin::doctorButton);
    doctorButton->setComponentID("doctor");
    doctorButton->setTextColours(juce::Colour(menuTextColour), juce::Colour(menuPressedTextColour));
    doctorButton->setFont(plainFont(10.0f));
    doctorButton->setTitle("Why is my device not found?");
    // Must follow addDecoration, which makes its child visible. StatusView is given the button
    // only when there is a connectionReport to run.
    doctorButton->setVisible(false);
    doctorButton->onClick = [this]
    {
        examineConnection();
    };

    menuButton = addDecoration(new SimpleTextButton("MENU"), Skin::menuButton);
    menuButton->setComponentID("menu");
    menuButton->setTextColours(juce::Colour(menuTextColour), juce::Colour(menuPressedTextColour));
    menuButton->setFont(plainFont(menuFontHeight));
    menuButton->setTitle("Menu");
    menuButton->onClick = [this]
    {
        showFileMenu();
    };

    controls = std::make_unique<ParameterControls>(
        *this, *service,
        ParameterControls::Actions{[this](LowrigParamID id, const ParameterValue& value)
                                   { return setParameter(id, value); },
                                   [this](unsigned slot)
                                   {
                                       showCabinetMenu(slot);
                                   }});

    auto* maximise =
        addTitleButton("maximise", SkinImageID::MaximizeOff, SkinImageID::MaximizeOn, Skin::maximiseButton);
    maximise->onClick = [this]
    {
        if (onMaximise)
            onMaximise();
    };
    auto* minimise =
        addTitleButton("minimise", SkinImageID::MinimizeOff, SkinImageID::MinimizeOn, Skin::minimiseButton);
    minimise->onClick = [this]
    {
        if (onMinimise)
            onMinimise();
    };
    auto* close = addTitleButton("close", SkinImageID::CloseOff, SkinImageID::CloseOn, Skin::closeButton);
    close->onClick = []
    {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    };

    // The drawing depends on where the two taps sit, so a new value of either stage selector
    // repaints it.
    const auto repaintRouting = [this](const ParameterValue&)
    {
        markDirty(RoutingDirty);
    };
    // Needs controls to exist. The listener runs at once, before statusUpdate is assigned; that
    // works because the pass it asks for is queued for the GUI thread, which is still busy here.
    addExtraListener(Lowrig::StageSelectA, repaintRouting);
    addExtraListener(Lowrig::StageSelectB, repaintRouting);

    // release() passes the overlay to decorations, which owns it from here on; overlay is only a
    // pointer to it.
    overlay = addDecoration(newOverlay.release(), Skin::overlay);
    infoPanel = addDecoration(new InfoPanel(), Skin::infoPanel);
    infoPanel->setComponentID("infoPanel");
    infoPanel->setVisible(false);
    infoPanel->onClose = [this]
    {
        menuButton->grabKeyboardFocus();
    };
    status = std::make_unique<StatusView>(*service, *overlay, *menuButton, *statusLine);
    if (connectionReport)
        status->offerConnectionHelp(*doctorButton);
    CommandFlows::Window window;
    window.reportProgress = [this](double progress)
    {
        reportProgress(progress);
    };
    // The message goes in as an argument to "%s", never as the format, so a percent sign in it, as
    // in "50 %", is shown as it stands.
    window.showError = [this](const char* message)
    {
        setError("%s", message);
    };
    window.openImportPreview = [this](unsigned slot, const juce::File& file)
    {
        openImportPreview(slot, file);
    };
    flows = std::make_unique<CommandFlows>(settings, *service, alerts, std::move(options), std::move(window));
    // Each call puts its child above the one before: the overlay rises over the controls, and the
    // drag bar and buttons then rise over the overlay. false leaves the keyboard focus where it
    // is.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             overlay, dragBar, close, minimise, maximise, menuButton, statusLine, doctorButton})
        child->toFront(false);

    statusUpdate = [this]
    {
        runStatusUpdate();
    };
    // ~0 sets every bit, and so every kind of update.
    dataRefreshed = [this]
    {
        markDirty(~0);
    };
    stateChanged = [this](Lowrig::LowrigEditorService::State)
    {
        markDirty(StatusDirty | VersionDirty);
    };
    // The status may name a device that is attached but could not be opened.
    unopenedDeviceChanged = [this]
    {
        markDirty(StatusDirty);
    };
    retryPendingChanged = [this]
    {
        markDirty(StatusDirty);
    };
    // The map holds one value per id, so a later report replaces an earlier one that no pass has
    // taken yet: 10, 11 and 12 for one id leave 12.
    parameterChanged = [this](LowrigParamID id, const ParameterValue& value)
    {
        {
            std::lock_guard<std::mutex> guard(pendingLock);
            pendingValues[id] = value;
        }
        requestUpdatePass();
    };

    // This and applyTooltips look at the children that exist now, so both come after the last
    // child has been added.
    applyFocusOrder();
    applyTooltips();
    tooltips = std::make_unique<HoverTooltips>(*this, tooltipDelayMs);

    setSize(Skin::skinWidth, Skin::skinHeight);
    dataRefreshed();
    // Comes last because the service may report from any thread as soon as it knows the listener,
    // and by then the functions above must be assigned.
    service->addListener(this);
}

// Waits for a running examination to end, because destroying a std::thread that is still joinable
// terminates the program.
MainComponent::~MainComponent()
{
    // The doctor touches nothing of the component; its report is dropped once the anchor is gone.
    if (doctorThread.joinable())
        doctorThread.join();
    service->removeListener(this);
    tooltips.reset();
    // Detaches the look before skinLook is deleted. The children may go on using it, since
    // skinLook is declared before decorations and so is destroyed after them.
    setLookAndFeel(nullptr);
}

// Runs connectionReport on its own thread, so that the window stays responsive, and shows the
// result from the GUI thread. doctorRunning is read and written on the GUI thread alone and so
// needs no lock.
void MainComponent::examineConnection()
{
    if (doctorRunning || !connectionReport)
        return;
    // The previous run has already posted its report, so this wait is short. It cannot be left
    // out: assigning to a joinable std::thread terminates the program.
    if (doctorThread.joinable())
        doctorThread.join();
    doctorRunning = true;
    // The thread gets a copy of the function and a handle, not this, so it never reaches into the
    // component directly.
    doctorThread = std::thread(
        [examine = connectionReport, main = anchor.handle()]
        {
            const juce::String report = juce::String::fromUTF8(examine().c_str());
            main.post(
                [report](MainComponent& component)
                {
                    component.doctorRunning = false;
                    component.alerts.askError(
                        "Why is my device not found?\n\n" + report, "Copy Report", "Close",
                        [report] { juce::SystemClipboard::copyTextToClipboard(report); });
                });
        });
}

// Numbers the children in the order of focusOrder, starting at 1 because JUCE takes 0 as no
// explicit order. An id without a child uses up no number.
void MainComponent::applyFocusOrder()
{
    int order = 1;
    for (const auto* id : focusOrder)
        if (auto* child = findChildWithID(id))
        {
            child->setWantsKeyboardFocus(true);
            child->setExplicitFocusOrder(order++);
        }
}

bool MainComponent::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0))
    {
        if (auto* close = dynamic_cast<SimpleImageButton*>(findChildWithID("close")); close && close->onClick)
            close->onClick();
        return true;
    }
    // Tab is handled here only while the component itself holds the focus, not one of its
    // children. Returning false leaves every other key to JUCE's usual handling.
    if (key.getKeyCode() != juce::KeyPress::tabKey || !hasKeyboardFocus(false))
        return false;
    // Moving on from the last control reaches the first; moving back from the first, the last.
    const auto forwards = !key.getModifiers().isShiftDown();
    // Starts from the far end and lets JUCE wrap round: forwards from "close" gives "menu",
    // backwards from "menu" gives "close".
    if (auto* from = findChildWithID(forwards ? focusOrder[std::size(focusOrder) - 1] : focusOrder[0]))
        from->moveKeyboardFocusToSibling(forwards);
    return true;
}

// Covers direct children that can carry a tooltip; one whose id has no text gets an empty tooltip.
void MainComponent::applyTooltips()
{
    for (auto* child : getChildren())
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(child))
            client->setTooltip(controlTooltip(child->getComponentID()));
}

void MainComponent::showHelp()
{
    infoPanel->open("Help", helpText());
}

void MainComponent::showAbout()
{
    infoPanel->open("About", aboutText(JUCE_APPLICATION_VERSION_STRING, deviceNotice.simulated));
}

void MainComponent::setDeviceNotice(DeviceNotice notice)
{
    deviceNotice = notice;
    markDirty(StatusDirty | VersionDirty);
}

// Takes ownership of child, which must come from new, and returns it with its own type. It also
// makes the child visible, so hiding one has to come afterwards.
template <typename Child>
Child* MainComponent::addDecoration(Child* child, const LowrigSkin::Rect& bounds)
{
    child->setBounds(bounds.x, bounds.y, bounds.width, bounds.height);
    decorations.add(child);
    addAndMakeVisible(child);
    return child;
}

// name serves as the component id, which focusOrder, the tooltips and Ctrl+Q look up, and with a
// capital first letter as the title: "close" gives "Close".
SimpleImageButton* MainComponent::addTitleButton(const char* name, SkinImageID normalImage,
                                                 SkinImageID downImage, const LowrigSkin::Rect& bounds)
{
    auto* button =
        addDecoration(new SimpleImageButton(getSkinImage(normalImage), getSkinImage(downImage)), bounds);
    button->setComponentID(name);
    button->setTitle(juce::String(name).substring(0, 1).toUpperCase() + juce::String(name).substring(1));
    return button;
}

// Kinds add up until a pass takes them: 0x01 and then 0x20 leave 0x21. The lock is released before
// the pass is requested.
void MainComponent::markDirty(int32_t kinds)
{
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        dirtyFlags |= kinds;
    }
    requestUpdatePass();
}

// Value and flag change under one lock, so a pass that holds it sees both or neither. Only the
// latest progress is kept.
void MainComponent::reportProgress(double progress)
{
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        progressValue = progress;
        dirtyFlags |= StatusDirty;
    }
    requestUpdatePass();
}

bool MainComponent::setParameter(LowrigParamID id, const ParameterValue& value)
{
    if (service->setParameterValue(id, value).ok)
        return true;
    setError("Failed to set parameter");
    TOLVANE_ERROR("Failed to set parameter");
    return false;
}

void MainComponent::setError(const char* format, ...)
{
    char buffer[errorMessageCapacity] = {};
    if (format != nullptr)
    {
        va_list arguments;
        va_start(arguments, format);
        // Cuts a longer message to 511 characters and always ends it with a zero. With a null
        // format the buffer stays zeroed, which gives the empty message.
        std::vsnprintf(buffer, sizeof(buffer), format, arguments);
        va_end(arguments);
    }
    // The text is copied into a juce::String now, because buffer is gone by the time the queued
    // function runs.
    postToMessageThread([this, message = Lowrig::juceText(buffer, "Error message")]
                        { alerts.showError(message); });
}

// Goes through anchor, which drops the function once the component is gone; that is what lets
// setError's function capture this.
void MainComponent::postToMessageThread(std::function<void()> function)
{
    anchor.post([function = std::move(function)](MainComponent&) { function(); });
}

// Callers record their change first and then call this. The first request finds the flag false and
// posts a pass; further ones find it true and return, as the waiting pass will pick up their
// changes too.
void MainComponent::requestUpdatePass()
{
    if (updatePassPosted.exchange(true))
        return;
    anchor.post(
        [](MainComponent& main)
        {
            // Cleared before the pass reads anything, so a change recorded while it runs posts
            // another pass. Cleared afterwards, such a change could wait until the next unrelated
            // request.
            main.updatePassPosted = false;
            main.statusUpdate();
        });
}

void MainComponent::addExtraListener(LowrigParamID id, ValueListener listener)
{
    controls->addExtraListener(id, std::move(listener));
}
