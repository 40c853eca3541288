#pragma once

#include <functional>

// A blocking command (a request to the update server that may wait for its answer for many seconds)
// run on a short-lived thread of its own, while the calling thread, the UI thread, keeps pumping its
// events: the window repaints and its timers run, and work that the command hands over to the UI
// thread (its log lines, its calls on the window) is done meanwhile.
namespace workflow {

// Runs command on a new thread and returns when it has returned; the thread is joined by then.
// Meanwhile the calling thread calls pump again and again: pump processes the caller's pending events
// and waits for more when there are none. wake must make a waiting pump return; it is called on the
// command's thread once command has returned, and must be safe to call from there. An exception that
// leaves command, or the first one that leaves pump, is rethrown here after the join; pump goes on
// being called until command has returned even when it threw, since command may wait for work that
// only the pumping thread does.
void RunWhilePumping(const std::function<void()>& command, const std::function<void()>& pump,
                     const std::function<void()>& wake);

}  // namespace workflow
