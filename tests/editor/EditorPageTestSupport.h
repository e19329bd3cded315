#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/FmSynthAudioProcessorEditor.h"
#include "editor/VelorinEditorContent.h"
#include "processor/FmSynthAudioProcessor.h"

namespace juce
{
// The framework's own one-message dispatch; the test process has no running
// message loop, so tests pump it themselves.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace editortest
{
// Dispatches every message that arrives within the given time.
inline void pumpMessages (int milliseconds = 30)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

// Keeps dispatching until the condition holds or the time is up.
inline bool pumpUntil (const std::function<bool()>& condition, int milliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessages (5);
    }
    return true;
}

// A click as the user makes it: the framework delivers it asynchronously.
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages (10);
}

inline juce::AlertWindow* topAlertWindow()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
            return alert;
    return nullptr;
}

// The message a dialog shows; the window keeps it in its accessible
// description, after its title.
inline juce::String dialogMessage (const juce::AlertWindow& alert)
{
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
}

inline juce::AlertWindow* waitForAlertWindow()
{
    pumpUntil ([] { return topAlertWindow() != nullptr; }, 1000);
    return topAlertWindow();
}

inline juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// Presses one of a dialog's buttons and lets its result handler run.
inline bool pressDialogButton (juce::AlertWindow& alert, const juce::String& text)
{
    auto* button = findButton (alert, text);
    if (button == nullptr)
        return false;
    button->triggerClick();
    pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 1000);
    pumpMessages (20);
    return true;
}

// Closes whatever dialog a failed test left open, so the next test starts clean.
inline void dismissAllDialogs()
{
    while (auto* alert = topAlertWindow())
    {
        alert->exitModalState (0);
        pumpMessages (20);
    }
}

inline juce::Slider* asSlider (ParameterControl& record) { return dynamic_cast<juce::Slider*> (record.control.get()); }
inline juce::ComboBox* asCombo (ParameterControl& record) { return dynamic_cast<juce::ComboBox*> (record.control.get()); }
} // namespace editortest
