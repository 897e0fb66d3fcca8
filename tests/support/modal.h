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

// How long a wait for a condition may last before the test gives up: far
// beyond what a busy machine takes, since only a fault ever reaches it.
constexpr int kWaitLimitMs = 60000;

// Polls the event loop until pred holds or the time runs out; true if it held.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = kWaitLimitMs);

// Returns once every event posted before the call has been handled (a marker
// posted now comes after them): what a zero-delay timer or a queued call of
// the code under test does has then been done. True unless the limit ran out.
bool handlePostedEvents();

}  // namespace testsupport
