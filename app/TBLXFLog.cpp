// The main log: appending lines, the log menu, saving and clearing.
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>

#include "app/LogMessage.h"
#include "app/TBLXF.h"
#include "tables/MessageTable.h"

namespace {

constexpr const char* kLogFilter = "Log (*.log)|*.log|All files (*.*)|*.*";

}  // namespace

void TBLXF::AttachLogMenu(QPlainTextEdit* memo) {
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this,
          [this, memo](const QPoint& at) { pmLog->popup(memo->mapToGlobal(at)); });
}

void TBLXF::AppendLogText(QPlainTextEdit* memo, const std::string& text) {
  QString lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  memo->appendPlainText(lines);
}

void TBLXF::pmiSaveLogClick(QObject*) {
  SaveDialog.Filter = kLogFilter;
  if (!SaveDialog.Execute()) return;
  const std::string& name = SaveDialog.FileName;
  if (name.empty()) {
    LogMessage(1, MessageText(kMessageCreateError));
    return;
  }
  // Lines end in CR LF, so a saved log reads the same on every workshop PC. The file is replaced only
  // once it is written in full: a failed save leaves whatever was there.
  QByteArray content;
  if (!Log->document()->isEmpty()) {
    for (QTextBlock block = Log->document()->begin(); block.isValid(); block = block.next()) {
      content += block.text().toUtf8();
      content += "\r\n";
    }
  }
  QSaveFile file(QString::fromStdString(name));
  const bool saved =
      file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
  LogMessage(1, MessageText(saved ? kMessageFileCreated : kMessageCreateError));
}

void TBLXF::Clear1Click(QObject*) {
  Log->clear();
}
