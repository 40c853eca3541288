#pragma once

// The stop of the server commands: a program that is closing asks every command that runs, and every
// later one, to give up at once instead of waiting for a server that takes its time. A stopped command
// fails as a transfer that broke off (its connection is closed, nothing it received is handed on, a
// file it was writing is removed); the commands' own waits and bounds are unchanged otherwise.
// Safe from any thread.
namespace NivexClient {

// Sets (true) or lifts (false) the stop. The window sets it when it is asked to close and lifts it when
// it is built, so that a new window starts with commands that run.
void StopCommands(bool stop);
// Whether commands are to stop now; the transports ask this while they wait.
bool CommandsStopped();

}  // namespace NivexClient
