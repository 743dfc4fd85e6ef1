#pragma once

#include "EditorService/LowrigEditorService.h"
#include "UI/Skin/LowrigSkinLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

class SimpleImageButton;

// The panel's parameter controls and cabinet buttons, children of the main component: each control
// keeps a copy of its parameter's info, turns gestures into sends (only when the value changes) and
// shows the values the main component's update pass delivers.
//
// Threads: GUI thread only.
class ParameterControls
{
public:
    using ValueListener = std::function<void(const Lowrig::ParameterValue&)>;

    struct Actions
    {
        // Sends a value; false when the service refused it.
        std::function<bool(Lowrig::LowrigParamID, const Lowrig::ParameterValue&)> send;
        // A cabinet button was clicked.
        std::function<void(unsigned slot)> openCabinetMenu;
    };

    // Builds the controls onto parent, in the skin's places, each showing the service's current
    // value. parent and service are not owned and must outlive the controls.
    ParameterControls(juce::Component& parent, Lowrig::LowrigEditorService& service, Actions actions);
    ~ParameterControls();

    // A reaction to id's values that is not a control; called once now with the current value, then
    // with every value delivered for id, before the control's own listener.
    void addExtraListener(Lowrig::LowrigParamID id, ValueListener listener);

    // Every control shows the service's current value and every cabinet button its name.
    void showAllFromService();
    // The values reported since the last pass reach their listeners.
    void deliver(const std::map<Lowrig::LowrigParamID, Lowrig::ParameterValue>& values);

    // Covered controls take neither keys nor the focus.
    void setEnabled(bool enabled);

    // The slot of the cabinet button at position in the parent, or -1.
    int cabinetSlotAt(juce::Point<int> position) const;
    SimpleImageButton& cabinetButton(unsigned slot) const { return *cabinetButtons.at(slot); }

    // The service's value of id; the parameter's default kind and zero when it has none.
    Lowrig::ParameterValue currentValue(Lowrig::LowrigParamID id) const;

private:
    template <typename Child>
    Child* addControl(Child* child, const LowrigSkin::Rect& bounds);
    void addKnob(Lowrig::LowrigParamID id, const LowrigSkin::Rect& bounds);
    void addLevelField(Lowrig::LowrigParamID id, const LowrigSkin::Rect& bounds);
    void addChoiceSelector(Lowrig::LowrigParamID id, const LowrigSkin::Rect& bounds);
    void addCabinetButton(unsigned slot, const LowrigSkin::Rect& bounds);
    // Registers listener as id's control listener and calls it once with the current value.
    void addControlListener(Lowrig::LowrigParamID id, ValueListener listener);
    Lowrig::ParameterInfo parameterInfo(Lowrig::LowrigParamID id) const;

    juce::Component& parent;
    Lowrig::LowrigEditorService& service;
    const Actions actions;
    juce::OwnedArray<juce::Component> controls;
    // Cabinet buttons by slot; owned by controls.
    std::vector<SimpleImageButton*> cabinetButtons;
    std::vector<std::function<void()>> cabinetRefreshers;
    std::multimap<Lowrig::LowrigParamID, ValueListener> extraListeners;
    std::multimap<Lowrig::LowrigParamID, ValueListener> controlListeners;

    JUCE_DECLARE_NON_COPYABLE(ParameterControls)
};
