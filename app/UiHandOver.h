#pragma once

#include <functional>

// Runs work on the UI thread (the thread of the application object) and returns when it is done.
// Called on the UI thread, or before the window opened the hand-over, it runs work at once; called
// on another thread, it queues work to the UI thread and blocks until the UI thread has run it, so
// that pieces handed over keep their order. Once the window has closed the hand-over, a call from
// another thread returns at once without running work. The UI thread must not wait for the calling
// thread meanwhile.
// This is the one way in which box-link workers touch the window; only the window's WindowPort calls it.
void RunOnUiThread(const std::function<void()>& work);

// True on the UI thread (or before the hand-over was opened).
bool OnUiThread();

// Opens the hand-over to the application object's thread (the window's creation does this), and
// closes it (the window's destruction).
void OpenUiHandOver();
void CloseUiHandOver();
