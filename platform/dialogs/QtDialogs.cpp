#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/dialogs/FileFilter.h"

namespace platform::dialogs {
namespace {

QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool QtDialogs::AskYesNo(const std::string& caption, const std::string& text, Icon icon) {
  QMessageBox box(ToQt(icon), Q(caption), Q(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(const std::string& caption, const std::string& text, Icon icon) {
  QMessageBox box(ToQt(icon), Q(caption), Q(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

bool QtDialogs::OpenFile(const std::string& filter, std::string& fileName) {
  const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), Q(fileName),
                                                      Q(QtFilterFromPairs(filter)));
  if (chosen.isEmpty()) return false;
  fileName = chosen.toStdString();
  return true;
}

bool QtDialogs::SaveFile(const std::string& filter, bool promptOverwrite, std::string& fileName) {
  QFileDialog::Options options;
  if (!promptOverwrite) options |= QFileDialog::DontConfirmOverwrite;
  const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), Q(fileName),
                                                      Q(QtFilterFromPairs(filter)), nullptr, options);
  if (chosen.isEmpty()) return false;
  fileName = chosen.toStdString();
  return true;
}

}  // namespace platform::dialogs
