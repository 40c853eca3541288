/*
 * Shows the program's dialogs with Qt widgets, each run in its own event loop until the user
 * answers. Both file dialogs go through one helper that converts the filter, sets up the open or
 * save mode and writes the name back only on success. Texts cross from UTF-8 to QString on the way
 * in, and the chosen name crosses back on the way out.
 */
#include "platform/dialogs/QtDialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyle>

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
    // Leaves the switch for the shared NoIcon return, which also catches a value without a case.
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QString Q(const std::string& text) {
  // Passing the size keeps text after an embedded zero byte, which a plain C string conversion
  // would cut off.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Icons and type names by what a folder entry is, never by its contents: the usual provider probes
// file contents for their type, which blocks for good on files such as /proc/kmsg.
class NoContentIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override {
    QStyle* style = QApplication::style();
    switch (type) {
      case Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
      case Drive:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
      case Computer:
        return style->standardIcon(QStyle::SP_ComputerIcon);
      default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
  }
  // isDir follows symbolic links, so a link to a folder gets the folder icon.
  QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    // The suffix is what follows the last dot: "a.tar.gz" shows as "GZ File".
    return info.suffix().isEmpty() ? QStringLiteral("File")
                                   : info.suffix().toUpper() + QStringLiteral(" File");
  }
};

// Runs a file dialog of the given mode; true with the chosen name, false on cancel.
bool RunFileDialog(QFileDialog::AcceptMode mode, const std::string& filter, bool promptOverwrite,
                   std::string& fileName) {
  // Must be declared before the dialog, so that it is destroyed after it: the dialog keeps only a
  // pointer to it.
  NoContentIconProvider icons;
  QFileDialog dialog(QApplication::activeWindow(), QString(), Q(fileName), Q(QtFilterFromPairs(filter)));
  // Qt's own dialog, so that the icon provider is the one used.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    // The Qt option switches the question off, hence the negation. OpenFile's false for
    // promptOverwrite never gets here.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !promptOverwrite);
  }
  // Each early return comes before fileName is assigned, which keeps the caller's start name
  // intact on cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().first();
  if (chosen.isEmpty()) return false;
  fileName = chosen.toStdString();
  return true;
}

}  // namespace

bool QtDialogs::AskYesNo(const std::string& caption, const std::string& text, Icon icon) {
  QMessageBox box(ToQt(icon), Q(caption), Q(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  // Any result other than Yes counts as No.
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(const std::string& caption, const std::string& text, Icon icon) {
  QMessageBox box(ToQt(icon), Q(caption), Q(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

bool QtDialogs::OpenFile(const std::string& filter, std::string& fileName) {
  return RunFileDialog(QFileDialog::AcceptOpen, filter, false, fileName);
}

bool QtDialogs::SaveFile(const std::string& filter, bool promptOverwrite, std::string& fileName) {
  return RunFileDialog(QFileDialog::AcceptSave, filter, promptOverwrite, fileName);
}

}  // namespace platform::dialogs
