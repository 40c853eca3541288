#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

// Closes the main window when a stop signal (SIGTERM, SIGINT, SIGHUP) comes, exactly as its close box
// does: the window's close handling stops a running server command, lets a box operation finish and
// closes once it has ended. A signal that comes while that close waits asks for the close again, which
// changes nothing. Once the window has closed after a stop signal, every event loop of the application
// ends, so that the program ends as after any close, also while a message box that no window owns
// (one that came up while the window was not the active one) still stands open.
//
// Watches readEnd, the read end of platform::shell::CatchStopSignals' pipe, on the thread that
// constructs it, which must be the UI thread; it is also watched while a server command pumps the
// events and while a message box runs its own loop. Signals that came before construction are still
// in the pipe and act at the first turn of the event loop. Nothing is watched for a readEnd of -1. The
// window may go before this object: a signal then closes nothing.
class CloseOnSignal : public QObject {
 public:
  CloseOnSignal(QPointer<QWidget> window, int readEnd, QObject* parent = nullptr);
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SignalCame();

  QPointer<QWidget> window_;
  int readEnd_;
  bool stopAsked_ = false;
};
