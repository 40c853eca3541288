#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While a server command runs the window keeps painting and running its timers, but the user's input
// to it is dropped, not held: input held back and delivered after a long wait would land on whatever
// control lies under its old position by then, and act long after the user gave up on it. Dropped input
// changes nothing at all: it is taken where the window system hands it to the window, before Qt passes
// it on to a control, so no control gets the focus, a hover or pressed look or a new current item from
// it. A drag over the window is refused, so that its source keeps what was dragged. The pointer shows
// the wait cursor meanwhile. A close the user asks for (the close box, Alt+F4) is no input and still
// reaches the window. Input to another top-level window (a message box, a file dialog) and to the open
// lists and menus of that window passes, so a question asked meanwhile can still be answered.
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
