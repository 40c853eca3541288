/*
 * Helpers the panels share when they fill their controls from record bytes and read them back.
 */
#include "settings/panels/ControlText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

QString ControlText(std::string_view bytes) {
  // The size is passed explicitly, so a zero byte within the text does not end it.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string RecordText(const QString& text) {
  // A character above U+00FF has no Latin-1 byte and would be lost here.
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetTextIfChanged(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

void SetTextIfChanged(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

void SetOffered(QWidget* widget, bool offered) {
  widget->setEnabled(offered);
  widget->setVisible(offered);
}

bool HoldsFocus(const QWidget* widget) {
  return widget->hasFocus();
}
