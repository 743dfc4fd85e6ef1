#include "UI/Widgets/DragBar.h"

void DragBar::mouseDown(const juce::MouseEvent& e)
{
    if (auto* window = getTopLevelComponent())
        dragger.startDraggingComponent(window, e);
}

void DragBar::mouseDrag(const juce::MouseEvent& e)
{
    auto* window = getTopLevelComponent();
    if (window == nullptr)
        return;
    // The window's own constrainer decides where it may go (on the screen, for the editor's).
    auto* resizable = dynamic_cast<juce::ResizableWindow*>(window);
    dragger.dragComponent(window, e, resizable != nullptr ? resizable->getConstrainer() : nullptr);
}
