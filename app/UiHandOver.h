#pragma once

#include <functional>

// Runs work on the UI thread (the thread of the application object) and returns when it is done.
// Called on the UI thread, or with no application object, it runs work at once; called on another
// thread, it queues work to the UI thread and blocks until the UI thread has run it, so that pieces
// handed over keep their order. The UI thread must not wait for the calling thread meanwhile.
// This is the one way in which box-link workers touch the window.
void RunOnUiThread(const std::function<void()>& work);

// True on the UI thread (or when there is no application object).
bool OnUiThread();
