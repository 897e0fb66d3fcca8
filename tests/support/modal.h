#pragma once
// Acting on modal windows from a test: the code under test shows a form modally
// and waits; the next queued action runs once that form is on screen.
#include <functional>
#include <gtest/gtest.h>

#include "platform/forms.h"

namespace testsupport {

// Queues an action for the next form shown modally.
void onNextModal(std::function<void(Form&)> action);

// The same, for a form of a given class; another class fails the test.
template <class T>
void onNextModal(std::function<void(T&)> action)
{
    onNextModal([action](Form& form) {
        T* typed = dynamic_cast<T*>(&form);
        if (!typed) {
            ADD_FAILURE() << "expected a modal " << typeid(T).name() << ", got " << form.Name().toStdString();
            form.Unload();
            return;
        }
        action(*typed);
    });
}

// Actions queued but not yet used.
int pendingModalActions();
void clearModalActions();

// Polls the event loop until pred holds or the time runs out; true if it held.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000);

}  // namespace testsupport
