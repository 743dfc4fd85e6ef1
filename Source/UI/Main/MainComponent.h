#pragma once

#include "EditorService/LowrigEditorService.h"
#include "GUIThread/GUIThread.h"
#include "UI/Main/AlertQueue.h"
#include "UI/Main/CommandFlows.h"
#include "UI/Main/ParameterControls.h"
#include "UI/Main/StatusView.h"
#include "UI/Skin/LowrigSkinLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class SkinImageID : int32_t;
class HoverTooltips;
class ImportPreviewPanel;
class InfoPanel;
class OverlayComponent;
class PaintAdapter;
class SimpleImageButton;
class SimpleLabel;
class SimpleTextButton;
class SkinLookAndFeel;

// The editor's whole window content: the fixed 640 x 426 skin with the parameter controls and
// cabinet slot buttons (ParameterControls), the menu button, the version line and the status
// overlay (StatusView), the routing drawing, the title-bar buttons and the drag bar. User gestures
// become service calls; the service's reports, which arrive on any thread, are recorded under
// pendingLock and applied on the GUI thread in one coalescing update pass.
//
// Its menus, file dialogs and drops start the commands (CommandFlows), whose callbacks reach the
// window only on the GUI thread, through a GUIThread handle, never after destruction.
//
// Threads: construction, destruction, every widget, menu, dialog and setParameter on the GUI thread.
// The three listener functions, reportProgress, setError and postToMessageThread may be called on
// any thread; they only record and trigger the update pass.
class MainComponent : public juce::Component,
                      public juce::FileDragAndDropTarget,
                      public Lowrig::LowrigEditorService::Listener
{
public:
    // Pending update kinds.
    enum DirtyFlag : int32_t
    {
        StatusDirty = 0x01,
        RoutingDirty = 0x04,
        AllValuesDirty = 0x10,
        VersionDirty = 0x20
    };

    // settings (may be null) and service are not owned and must outlive the component. Builds the
    // children, reads every control's value and registers with the service; the first update pass
    // then refreshes everything.
    MainComponent(juce::PropertiesFile* settings, Lowrig::LowrigEditorService* service,
                  CommandOptions options = {});
    // Unregisters from the service first, so that no report arrives during destruction.
    ~MainComponent() override;

    // Set by the application; called by the maximise and minimise buttons. May be empty.
    std::function<void()> onMaximise;
    std::function<void()> onMinimise;

    // Sends value to the service. A refusal queues the alert "Failed to set parameter" and logs the
    // failure. Returns whether the service accepted it. GUI thread.
    bool setParameter(Lowrig::LowrigParamID id, const Lowrig::ParameterValue& value);

    // Formats a message printf-style (at most 511 characters; a null format gives an empty one) and
    // queues an error alert for it. Any thread; returns at once.
    void setError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Queues function to run on the GUI thread, after every function queued before it, unless the
    // component is gone by then. Any thread.
    void postToMessageThread(std::function<void()> function);
    // The latest progress of a long task, 0..1, shown by the overlay's bar. Any thread.
    void reportProgress(double progress);

    using ValueListener = ParameterControls::ValueListener;
    // A reaction to id's values that is not a control; called once now with the current value, then
    // in every update pass that delivers a value of id, before the control's own listener. GUI thread.
    void addExtraListener(Lowrig::LowrigParamID id, ValueListener listener);

    // What the application knows of the device beside the service: whether it is the simulated
    // one. The version line shows it from the next update pass. GUI thread.
    struct DeviceNotice
    {
        bool simulated = false;
    };
    void setDeviceNotice(DeviceNotice notice);

    void paint(juce::Graphics&) override {}
    void resized() override {}
    // Ctrl+Q quits as the close button does. Holding the focus itself (as when the window opens),
    // Tab gives it to the first control, Shift+Tab to the last.
    bool keyPressed(const juce::KeyPress& key) override;

    // A WAV, AIFF or cabinet file dropped onto a cabinet button is imported into that slot; the
    // button under a dragged file lights up while the device is idle. Any other drop is refused
    // with an alert that says why.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // The file menu's item ids.
    enum FileMenuItem
    {
        BackupItem = 1,
        RestoreItem = 2,
        UpdateFirmwareItem = 5,
        UpdateFirmwareFromFileItem = 6,
        HelpItem = 7,
        AboutItem = 8
    };
    // Whether the file menu offers item in state.
    static bool fileMenuItemEnabled(int item, Lowrig::LowrigEditorService::State state);

private:
    // Construction of the decorations.
    template <typename Child>
    Child* addDecoration(Child* child, const LowrigSkin::Rect& bounds);
    SimpleImageButton* addTitleButton(const char* name, SkinImageID normalImage, SkinImageID downImage,
                                      const LowrigSkin::Rect& bounds);

    // The update pass. Any thread asks for it; one pass runs for all the requests made before it
    // starts.
    void requestUpdatePass();
    void runStatusUpdate();

    void paintRouting(juce::Graphics& g);
    void applyFocusOrder();
    void applyTooltips();
    void markDirty(int32_t kinds);

    // Menus (GUI thread).
    void showFileMenu();
    void showCabinetMenu(unsigned slot);
    void runFileMenuItem(int item);
    // The Help and About panels; closing one gives the focus back to MENU.
    void showHelp();
    void showAbout();

    // The preview of a WAV or AIFF import, over the controls until it sends or is cancelled.
    void openImportPreview(unsigned slot, const juce::File& file);
    void closeImportPreview();
    // Lights up the cabinet button of slot (none for -1).
    void showDropTarget(int slot);
    // The "Why is my device not found?" item: runs the doctor, then shows its report to copy.
    void examineConnection();

    // Declared before the children, which draw with it until they are gone.
    std::unique_ptr<SkinLookAndFeel> skinLook;
    std::mutex pendingLock;
    int32_t dirtyFlags = 0;
    juce::PropertiesFile* settings;
    Lowrig::LowrigEditorService* service;
    juce::OwnedArray<juce::Component> decorations;
    std::map<Lowrig::LowrigParamID, Lowrig::ParameterValue> pendingValues;
    double progressValue = 0.0;
    std::function<void()> statusUpdate;

    // Children the update pass changes; owned by decorations.
    OverlayComponent* overlay = nullptr;
    InfoPanel* infoPanel = nullptr;
    PaintAdapter* routing = nullptr;
    SimpleTextButton* menuButton = nullptr;
    SimpleLabel* statusLine = nullptr;
    SimpleTextButton* doctorButton = nullptr;

    DeviceNotice deviceNotice;
    std::unique_ptr<HoverTooltips> tooltips;
    AlertQueue alerts;
    std::unique_ptr<ParameterControls> controls;
    std::unique_ptr<StatusView> status;
    std::unique_ptr<CommandFlows> flows;
    std::unique_ptr<ImportPreviewPanel> importPreview;
    // Every call from another thread reaches the component through it, on the GUI thread.
    const GUIThread::Anchor<MainComponent> anchor{*this};
    std::atomic<bool> updatePassPosted{false};
    std::function<std::string()> connectionReport;
    // The doctor's one run at a time; joined by the destructor.
    std::thread doctorThread;
    bool doctorRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
