#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While a server command runs the window keeps painting and running its timers, but the user's input
// to it is dropped, not held: input held back and delivered after a long wait would land on whatever
// control lies under its old position by then, and act long after the user gave up on it. The pointer
// shows the wait cursor meanwhile. A close the user asks for (the close box, Alt+F4) is no input and
// still reaches the window. Input to another top-level window (a message box) passes, so a question
// asked meanwhile can still be answered.
//
// Drops from construction to destruction (RAII), on the UI thread. Instances may nest.
class UserInputDrop : public QObject {
 public:
  explicit UserInputDrop(QWidget* window);
  ~UserInputDrop() override;
  UserInputDrop(const UserInputDrop&) = delete;
  UserInputDrop& operator=(const UserInputDrop&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
};
