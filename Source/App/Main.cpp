#include "App/LowrigEditorApplication.h"

START_JUCE_APPLICATION(LowrigEditorApplication)
