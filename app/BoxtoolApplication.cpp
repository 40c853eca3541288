/*
 * Catches exceptions at event delivery, the one point every handler's call passes through, and
 * reports them in an error box.
 */
#include "app/BoxtoolApplication.h"

#include <exception>

#include "platform/dialogs/Dialogs.h"

BoxtoolApplication::BoxtoolApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BoxtoolApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(e.what());
  } catch (...) {
    // Anything else is shown as an exception without a message.
    HandleException(std::string());
  }
  // Reached only after an exception: the event then counts as not handled.
  return false;
}

void BoxtoolApplication::HandleException(const std::string& message) {
  const std::string caption = QCoreApplication::applicationName().toStdString();
  platform::dialogs::Current().ShowMessage(caption, message, platform::dialogs::Icon::Error);
}
