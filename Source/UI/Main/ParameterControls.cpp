/*
 * Builds the panel's controls from the parameter info the service supplies and ties each one to
 * its parameter in both directions. A gesture enters through a widget's callback, is turned from a
 * position, text or step count into a value, and leaves through actions.send. Values come back
 * through deliver or showAllFromService, which call the listeners registered by parameter ID,
 * extra listeners before control listeners. The level field and the selectors keep the value on
 * screen in a shared `shown`, from which the next gesture starts. Cabinet buttons stand outside
 * this: they have no value listener and get their names from refreshers.
 */
#include "UI/Main/ParameterControls.h"

#include "Bundles/JuceText.h"
#include "EditorService/ParameterText.h"
#include "UI/Main/ControlValues.h"
#include "UI/Skin/SkinImages.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/GestureSteps.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleImageButton.h"

#include <limits>
#include <memory>

using Lowrig::LowrigParamID;
using Lowrig::LowrigParamMap;
using Lowrig::ParameterInfo;
using Lowrig::ParameterValue;
using Lowrig::steppedValue;
using Lowrig::valueStep;

namespace
{
constexpr uint32_t selectorTextColour = 0xffeeeeee;
constexpr uint32_t levelTextColour = 0xffeeeeee;
constexpr float controlFontHeight = 14.0f;
// The skin draws each selector's arrow within this much of its right edge; the text, centred,
// keeps as far from both edges.
constexpr int selectorArrowRoom = 16;

// A value a control sends: the number, of the parameter's kind.
ParameterValue valueOf(const ParameterInfo& info, double number)
{
    // Every value type other than FloatValue is sent as Integer. The number is not rounded here,
    // so any stepping has to happen before this call.
    const auto kind =
        info.valueType == LowrigParamMap::FloatValue ? ParameterValue::Float : ParameterValue::Integer;
    return {kind, number};
}

// The knob's step in positions; a logarithmic taper has none, its values are rounded instead.
double positionStep(const ParameterInfo& info)
{
    // The step is a fraction of the whole range: from -60 to 12 in steps of 0.5 the span is 72 and
    // the result 0.5 / 72, about 0.007. An empty or reversed range gives 0, which also avoids
    // dividing by zero.
    const auto span = info.maximum.value - info.minimum.value;
    return info.taper == LowrigParamMap::LogarithmicTaper || span <= 0.0 ? 0.0 : valueStep(info) / span;
}

// A text button without images, as every selector looks.
SimpleImageButton* newSelectorButton()
{
    auto* button = new SimpleImageButton(juce::Image(), juce::Image());
    button->setTextColours(juce::Colour(selectorTextColour), juce::Colour(selectorTextColour));
    button->setFont(juce::Font(controlFontHeight, juce::Font::plain));
    button->setJustification(juce::Justification::centred);
    button->setTextInsets({0, selectorArrowRoom, 0, selectorArrowRoom});
    button->setWantsKeyboardFocus(true);
    return button;
}

// What screen readers call a control, as the panel's captions name it; the tooltips, which say
// what a control does, come from the main component.
juce::String controlName(LowrigParamID id)
{
    return Lowrig::parameterName(id).caption;
}

} // namespace

ParameterControls::ParameterControls(juce::Component& parentComponent,
                                     Lowrig::LowrigEditorService& editorService, Actions controlActions)
    : parent(parentComponent), service(editorService), actions(std::move(controlActions))
{
    addChoiceSelector(Lowrig::AmpType1, LowrigSkin::ampType1);
    addChoiceSelector(Lowrig::AmpType2, LowrigSkin::ampType2);
    addChoiceSelector(Lowrig::AmpType3, LowrigSkin::ampType3);
    // The cabinet buttons must be added in slot order: addCabinetButton appends to cabinetButtons,
    // and cabinetSlotAt and cabinetButton take the index there as the slot.
    addCabinetButton(0, LowrigSkin::cabinet0);
    addCabinetButton(1, LowrigSkin::cabinet1);
    addCabinetButton(2, LowrigSkin::cabinet2);
    addKnob(Lowrig::PercentA, LowrigSkin::knobA);
    addKnob(Lowrig::PercentB, LowrigSkin::knobB);
    addLevelField(Lowrig::LevelDb, LowrigSkin::level);
    addChoiceSelector(Lowrig::OutputSelect, LowrigSkin::output);
    addChoiceSelector(Lowrig::StageSelectA, LowrigSkin::stageA);
    addChoiceSelector(Lowrig::StageSelectB, LowrigSkin::stageB);
}

// Members are destroyed in reverse order, so the listeners and refreshers, which hold raw widget
// pointers, go before controls deletes the widgets. Each deleted juce::Component takes itself out
// of parent, which therefore must still exist.
ParameterControls::~ParameterControls() = default;

void ParameterControls::showAllFromService()
{
    // All extra listeners run before the first control listener here, whereas deliver applies that
    // order within each ID. The value is read from the service anew for each listener.
    for (const auto* listeners : {&extraListeners, &controlListeners})
        for (const auto& [id, listener] : *listeners)
            listener(currentValue(id));
    // Cabinet names do not travel through deliver, so a changed name reaches its button only by
    // this pass.
    for (const auto& refresh : cabinetRefreshers)
        refresh();
}

void ParameterControls::deliver(const std::map<LowrigParamID, ParameterValue>& values)
{
    for (const auto& [id, value] : values)
        for (const auto* listeners : {&extraListeners, &controlListeners})
        {
            // An ID nobody listens to yields an empty range and is skipped.
            const auto range = listeners->equal_range(id);
            for (auto it = range.first; it != range.second; ++it)
                it->second(value);
        }
}

void ParameterControls::setEnabled(bool enabled)
{
    // The cabinet buttons are in controls too, so they are switched along with the parameter
    // controls.
    for (auto* control : controls)
        control->setEnabled(enabled);
}

int ParameterControls::cabinetSlotAt(juce::Point<int> position) const
{
    for (size_t slot = 0; slot < cabinetButtons.size(); ++slot)
        if (cabinetButtons[slot]->getBounds().contains(position))
            return static_cast<int>(slot);
    return -1;
}

// Ownership goes to controls, while parent only displays the child. The returned pointer stays
// valid as long as this object, which is what lets the callbacks capture it.
template <typename Child>
Child* ParameterControls::addControl(Child* child, const LowrigSkin::Rect& bounds)
{
    child->setBounds(bounds.x, bounds.y, bounds.width, bounds.height);
    controls.add(child);
    parent.addAndMakeVisible(child);
    return child;
}

ParameterInfo ParameterControls::parameterInfo(LowrigParamID id) const
{
    // Each control copies the result into its callbacks, so info that changes in the service later
    // does not reach controls already built.
    ParameterInfo info;
    service.getParameterInfo(id, info);
    return info;
}

ParameterValue ParameterControls::currentValue(LowrigParamID id) const
{
    ParameterValue value;
    // Resetting on failure drops anything the refused call may have written into value.
    if (!service.getParameterValue(id, value).ok)
        value = {};
    return value;
}

void ParameterControls::addControlListener(LowrigParamID id, ValueListener listener)
{
    // Several listeners may share an ID and run in the order they were added. Nothing removes
    // them, so whatever a listener captures must live as long as this object. The immediate call
    // below gives the control its first display.
    controlListeners.emplace(id, listener);
    listener(currentValue(id));
}

void ParameterControls::addExtraListener(LowrigParamID id, ValueListener listener)
{
    extraListeners.emplace(id, listener);
    // This first call comes after the control already shows its value, as the constructor has run
    // by then; only later deliveries put the extra listener first.
    listener(currentValue(id));
}

void ParameterControls::addKnob(LowrigParamID id, const LowrigSkin::Rect& bounds)
{
    const auto info = parameterInfo(id);
    auto* knob = addControl(new FilmStripKnob(), bounds);
    knob->setComponentID(juce::String(static_cast<int>(id)));
    knob->setTitle(controlName(id));
    knob->setFilmStrip(getSkinImage(SkinImageID::FXDialFilm), LowrigSkin::knobFilmColumns,
                       LowrigSkin::knobFilmRows, -1);
    knob->setStep(positionStep(info));
    knob->valueToText = [info](double position)
    {
        return displayText(info, LowrigParamMap::valueFromPosition(info, position));
    };
    knob->onValueChange = [this, id, info](double position)
    {
        // The position goes through the taper and is then rounded to the parameter's step: on a
        // linear range of 0 to 100 in steps of 1, position 0.372 is 37.2 and goes out as 37.
        actions.send(id,
                     valueOf(info, steppedValue(info, LowrigParamMap::valueFromPosition(info, position))));
    };
    knob->onDoubleClick = [knob, info]
    {
        // The default is held as a value, so it has to pass through the taper to become a knob
        // position.
        knob->changeTo(LowrigParamMap::positionFromValue(info, info.defaultValue.value));
    };
    // While the user drags the knob, the user's value wins over the device's.
    addControlListener(id,
                       [knob, info](const ParameterValue& value)
                       {
                           // A value arriving during the gesture is dropped, not queued; the knob
                           // follows the device again from the next delivery or refresh.
                           if (!knob->isBeingEdited())
                               knob->setValue(LowrigParamMap::positionFromValue(info, value.value));
                       });
}

void ParameterControls::addLevelField(LowrigParamID id, const LowrigSkin::Rect& bounds)
{
    const auto info = parameterInfo(id);
    auto* field = addControl(new SimpleEditLabel(), bounds);
    field->setComponentID(juce::String(static_cast<int>(id)));
    field->setTitle(controlName(id));
    field->setTextColour(juce::Colour(levelTextColour));
    field->setFont(juce::Font(controlFontHeight, juce::Font::plain));
    field->setJustificationType(juce::Justification::centred);

    // The value the field shows: what a gesture starts from and compares with.
    auto shown = std::make_shared<double>(0.0);
    const auto show = [field, shown, info](double value)
    {
        *shown = value;
        field->setAcceptedText(displayText(info, value));
    };
    // Sends value when it differs from the one shown; false when the service refused it.
    const auto change = [this, id, info, shown, show](double value)
    {
        // Compared by step rather than exactly, so drag movements that stay within one step send
        // nothing.
        if (sameStep(value, *shown, valueStep(info)))
        {
            // The text is still rewritten, so that a typed spelling of the same value gives way to
            // the one displayText produces.
            show(*shown);
            return true;
        }
        // A refusal leaves *shown as it was, so the next gesture still starts from the last
        // accepted value.
        if (!actions.send(id, valueOf(info, value)))
            return false;
        // Shown at once, because the listener below ignores reports during an edit; otherwise the
        // next drag movement would be compared with an outdated value.
        show(value);
        return true;
    };
    field->onTextEdited = [info, change](const juce::String& text)
    {
        // An out-of-range value is taken as the nearest end of the range.
        const auto typed = Lowrig::parseShownValue(info, text.toStdString());
        // Text that cannot be parsed returns false without sending anything, the same answer as a
        // send the service refused.
        return typed.has_value() && change(typed->value.value);
    };
    field->onDragStart = [info, shown]
    {
        return LowrigParamMap::positionFromValue(info, *shown);
    };
    field->onDrag = [info, change](double position)
    {
        change(steppedValue(info, LowrigParamMap::valueFromPosition(info, position)));
    };
    field->onStep = [info, shown, change](int steps)
    {
        // The two extremes of int mean a jump to an end of the range, not a count, and must be
        // caught before the multiplication. For ordinary counts the shown value is first put on
        // the step grid: with steps of 0.5, a shown -6.2 becomes -6.0 and two steps up give -5.0.
        if (steps == std::numeric_limits<int>::min() || steps == std::numeric_limits<int>::max())
            change(steps > 0 ? info.maximum.value : info.minimum.value);
        else
            change(steppedValue(info, steppedValue(info, *shown) + steps * valueStep(info)));
    };
    // While the user types or drags, the user's value wins over the device's.
    addControlListener(id,
                       [field, show](const ParameterValue& value)
                       {
                           // Calling show during an edit would also move *shown, the value the
                           // running gesture is compared with.
                           if (!field->isBeingEdited())
                               show(value.value);
                       });
}

void ParameterControls::addChoiceSelector(LowrigParamID id, const LowrigSkin::Rect& bounds)
{
    const auto info = parameterInfo(id);
    auto* selector = addControl(newSelectorButton(), bounds);
    selector->setComponentID(juce::String(static_cast<int>(id)));
    selector->setAccessibleRole(juce::AccessibilityRole::comboBox);
    selector->setTitle(controlName(id));
    // Held by pointer because each callback stores its own copy of its captures; plain doubles
    // would drift apart between the click, step and listener callbacks.
    auto shown = std::make_shared<double>(0.0);
    selector->onClick = [this, id, info, selector, shown]
    {
        auto options = juce::PopupMenu::Options()
                           .withTargetComponent(selector)
                           .withMinimumWidth(selector->getWidth())
                           .withPreferredPopupDirection(juce::PopupMenu::Options::PopupDirection::downwards);
        // From the keyboard, the arrows move on from the ticked choice.
        if (const auto current = Lowrig::choiceIndex(info, *shown); current && selector->isKeyboardClick())
            options = options.withInitiallySelectedItem(static_cast<int>(*current) + 1);
        // The selector goes with the controls, and they with the window that sends.
        const juce::Component::SafePointer<juce::Component> alive(selector);
        choiceMenu(info, *shown)
            .showMenuAsync(options,
                           [this, alive, id, info, shown](int result)
                           {
                               // JUCE reports 0 for a dismissed menu, so choices are numbered from
                               // 1 and result 3 means info.choices[2]. The menu closes long after
                               // onClick has returned, so alive is tested before anything uses
                               // this.
                               if (alive == nullptr || result <= 0 ||
                                   static_cast<size_t>(result) > info.choices.size())
                                   return;
                               const auto& choice = info.choices[static_cast<size_t>(result) - 1].value;
                               // Picking the choice already shown sends nothing. Unlike onStep,
                               // this leaves *shown and the text alone; they change when the value
                               // is delivered.
                               if (static_cast<int64_t>(choice.value) != static_cast<int64_t>(*shown))
                                   actions.send(id, choice);
                           });
    };
    selector->onStep = [this, id, info, selector, shown](int steps)
    {
        // A shown value that matches no choice has no neighbours to step to, so keys do nothing
        // until a listed value arrives.
        const auto current = Lowrig::choiceIndex(info, *shown);
        if (!current || info.choices.empty())
            return;
        const auto last = static_cast<int>(info.choices.size()) - 1;
        // Steps stop at the ends and do not wrap: with five choices, index 3 plus 4 steps is 7,
        // held to 4.
        const auto next = static_cast<size_t>(juce::jlimit(0, last, static_cast<int>(*current) + steps));
        if (next == *current)
            return;
        const auto& choice = info.choices[next].value;
        if (!actions.send(id, choice))
            return;
        // The next key steps on from here, before the device's report comes back.
        *shown = choice.value;
        selector->setText(choiceText(info, choice.value));
    };
    // There is no editing test as in the knob and the level field: a reported value replaces
    // whatever a key step has just set.
    addControlListener(id,
                       [selector, info, shown](const ParameterValue& value)
                       {
                           *shown = value.value;
                           selector->setText(choiceText(info, value.value));
                           selector->repaint();
                       });
}

void ParameterControls::addCabinetButton(unsigned slot, const LowrigSkin::Rect& bounds)
{
    auto* button = addControl(newSelectorButton(), bounds);
    // The component ID counts slots from 0 and the title from 1, so slot 0 is "cabinet0" and reads
    // "Cabinet 1".
    button->setComponentID("cabinet" + juce::String(slot));
    button->setTitle("Cabinet " + juce::String(slot + 1));
    button->onClick = [this, slot]
    {
        actions.openCabinetMenu(slot);
    };
    cabinetButtons.push_back(button);
    // Only stored here, not called: the button gets its name when showAllFromService first runs.
    cabinetRefreshers.push_back(
        [this, button, slot]
        {
            button->setText(Lowrig::juceText(service.getCabinetName(slot), "Cabinet name"));
            button->repaint();
        });
}
