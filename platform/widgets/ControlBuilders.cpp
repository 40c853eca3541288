/*
 * Creates Qt controls already set up for the window. Ownership goes to parent, which deletes its
 * children, so callers need the returned pointers only to use the controls.
 */
#include "platform/widgets/ControlBuilders.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/pictures/Pictures.h"

namespace widgets {

QPushButton* Button(const char* name, const QString& caption, QWidget* parent, int x, int y, int w, int h) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, h);
  return button;
}

QLabel* Label(const QString& text, QWidget* parent, int x, int y, int w, int h) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, h);
  return label;
}

QLineEdit* Edit(const char* name, int maxLength, QWidget* parent, int x, int y, int w) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  edit->setGeometry(x, y, w, 22);
  return edit;
}

QPlainTextEdit* Memo(const char* name, QWidget* parent, int x, int y, int w, int h) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setGeometry(x, y, w, h);
  return memo;
}

QLabel* PictureBox(const char* name, const char* picture, QWidget* parent) {
  auto* box = new QLabel(parent);
  box->setObjectName(QString::fromLatin1(name));
  const QImage image = platform::pictures::LoadPicture(std::string(":/pictures/") + picture);
  // A picture that does not load leaves the label empty; the box is returned all the same.
  if (!image.isNull()) box->setPixmap(QPixmap::fromImage(image));
  // Stretches the picture to whatever size the label is given later, without keeping its
  // proportions.
  box->setScaledContents(true);
  return box;
}

QFrame* HiddenPanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  // Hidden explicitly, because a child that was never hidden itself would appear together with its
  // parent.
  panel->hide();
  return panel;
}

}  // namespace widgets
