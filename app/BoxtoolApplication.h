#pragma once

#include <QApplication>
#include <string>

// The program's application object. An exception that escapes an event handler ends that handler
// and is shown in a message box (through platform::dialogs) instead of ending the program.
class BoxtoolApplication : public QApplication {
 public:
  BoxtoolApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows message in the application's exception box (the application's name as caption, an error
  // icon). Used for exceptions that reach the application's default handling.
  static void HandleException(const std::string& message);
};
