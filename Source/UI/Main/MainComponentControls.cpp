// The parameter controls and cabinet buttons of the main component: each control keeps a copy of
// its parameter's info, turns gestures into setParameter calls and shows reported values through
// its value listener.

#include "UI/Main/MainComponent.h"

#include "UI/Skin/SkinImages.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleImageButton.h"

#include <cmath>

using Lowrig::LowrigParamID;
using Lowrig::LowrigParamMap;
using Lowrig::ParameterInfo;
using Lowrig::ParameterValue;

namespace
{
constexpr uint32_t selectorTextColour = 0xffeeeeee;
constexpr uint32_t levelTextColour = 0xffeeeeee;
constexpr float controlFontHeight = 14.0f;

// A value a control sends: the number, of the parameter's kind.
ParameterValue valueOf(const ParameterInfo& info, double number)
{
    const auto kind =
        info.valueType == LowrigParamMap::FloatValue ? ParameterValue::Float : ParameterValue::Integer;
    return {kind, number};
}

ParameterValue fromPosition(const ParameterInfo& info, double position)
{
    return valueOf(info, LowrigParamMap::valueFromPosition(info, position));
}

// The text's leading number (0 when there is none) in the parameter's units, clamped to its range.
double typedValue(const ParameterInfo& info, const juce::String& text)
{
    auto number = text.getDoubleValue() / info.displayScale;
    if (std::isnan(number))
        number = 0.0;
    return juce::jlimit(info.minimum.value, info.maximum.value, number);
}

// A text button without images, as every selector looks.
SimpleImageButton* newSelectorButton()
{
    auto* button = new SimpleImageButton(juce::Image(), juce::Image());
    button->setTextColours(juce::Colour(selectorTextColour), juce::Colour(selectorTextColour));
    button->setFont(juce::Font(controlFontHeight, juce::Font::plain));
    button->setJustification(juce::Justification::centred);
    return button;
}

// The name of the first choice whose value has the same integer part as value; empty when none.
juce::String choiceName(const ParameterInfo& info, double value)
{
    for (const auto& choice : info.choices)
        if (static_cast<int64_t>(choice.value.value) == static_cast<int64_t>(value))
            return juce::String::fromUTF8(choice.name.c_str());
    return {};
}
} // namespace

template <typename Child>
Child* MainComponent::addControl(Child* child, const LowrigSkin::Rect& bounds)
{
    child->setBounds(bounds.x, bounds.y, bounds.width, bounds.height);
    controls.add(child);
    addAndMakeVisible(child);
    return child;
}

ParameterInfo MainComponent::parameterInfo(LowrigParamID id)
{
    ParameterInfo info;
    service->getParameterInfo(id, info);
    return info;
}

ParameterValue MainComponent::currentValue(LowrigParamID id)
{
    ParameterValue value;
    if (!service->getParameterValue(id, value).ok)
        value = {};
    return value;
}

void MainComponent::addControlListener(LowrigParamID id, ValueListener listener)
{
    controlListeners.emplace(id, listener);
    listener(currentValue(id));
}

void MainComponent::addExtraListener(LowrigParamID id, ValueListener listener)
{
    extraListeners.emplace(id, listener);
    listener(currentValue(id));
}

void MainComponent::addKnob(LowrigParamID id, const LowrigSkin::Rect& bounds)
{
    const auto info = parameterInfo(id);
    auto* knob = addControl(new FilmStripKnob(), bounds);
    knob->setComponentID(juce::String(static_cast<int>(id)));
    knob->setFilmStrip(getSkinImage(SkinImageID::FXDialFilm), LowrigSkin::knobFilmColumns,
                       LowrigSkin::knobFilmRows, -1);
    knob->onValueChange = [this, id, info](double position)
    {
        setParameter(id, fromPosition(info, position));
    };
    knob->onDoubleClick = [this, id, info]
    {
        setParameter(id, info.defaultValue);
    };
    // While the user holds the knob, the user's value wins over the device's.
    addControlListener(id,
                       [knob, info](const ParameterValue& value)
                       {
                           if (!knob->isHeld())
                               knob->setValue(LowrigParamMap::positionFromValue(info, value.value));
                       });
}

void MainComponent::addLevelField(LowrigParamID id, const LowrigSkin::Rect& bounds)
{
    const auto info = parameterInfo(id);
    auto* field = addControl(new SimpleEditLabel(), bounds);
    field->setComponentID(juce::String(static_cast<int>(id)));
    field->setTextColour(juce::Colour(levelTextColour));
    field->setFont(juce::Font(controlFontHeight, juce::Font::plain));
    field->setJustificationType(juce::Justification::centred);
    field->onTextEdited = [this, id, info](const juce::String& text)
    {
        return setParameter(id, valueOf(info, typedValue(info, text)));
    };
    field->onDragStart = [this, id, info]
    {
        return LowrigParamMap::positionFromValue(info, currentValue(id).value);
    };
    field->onDrag = [this, id, info](double position)
    {
        setParameter(id, fromPosition(info, position));
    };
    addControlListener(id,
                       [field, info](const ParameterValue& value)
                       {
                           if (!field->isHeld())
                               field->setAcceptedText(juce::String::fromUTF8(
                                   LowrigParamMap::formatValue(info, value.value).c_str()));
                       });
}

void MainComponent::addChoiceSelector(LowrigParamID id, const LowrigSkin::Rect& bounds)
{
    const auto info = parameterInfo(id);
    auto* selector = addControl(newSelectorButton(), bounds);
    selector->setComponentID(juce::String(static_cast<int>(id)));
    selector->onClick = [this, id, info]
    {
        juce::PopupMenu menu;
        for (size_t i = 0; i < info.choices.size(); ++i)
            menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(info.choices[i].name.c_str()));
        const juce::Component::SafePointer<MainComponent> alive(this);
        const auto result = menu.show();
        if (alive != nullptr && result > 0 && static_cast<size_t>(result) <= info.choices.size())
            setParameter(id, info.choices[static_cast<size_t>(result) - 1].value);
    };
    addControlListener(id,
                       [selector, info](const ParameterValue& value)
                       {
                           selector->setText(choiceName(info, value.value));
                           selector->repaint();
                       });
}

void MainComponent::addCabinetButton(unsigned slot, const LowrigSkin::Rect& bounds)
{
    auto* button = addControl(newSelectorButton(), bounds);
    button->setComponentID("cabinet" + juce::String(slot));
    cabinetRefreshers.push_back(
        [this, button, slot]
        {
            button->setText(juce::String::fromUTF8(service->getCabinetName(slot).c_str()));
            button->repaint();
        });
}
