/*
 * Keeps apart what an editable combo box normally couples: its items, its selection and its edit
 * text. A list is set up once and refilled through its string model; texts and selections are then
 * set with signals blocked, so handlers connected to the box do not run.
 */
#include "settings/panels/EditableList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>

#include "settings/panels/CharacterValidator.h"
#include "settings/panels/ControlText.h"

void MakeEditableList(QComboBox* box, int maxLength) {
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->setDuplicatesEnabled(true);
  // The box owns the model. SetListItems finds it by type and swaps all strings in one reset
  // instead of adding rows.
  box->setModel(new QStringListModel(box));
  // Measuring thousands of items for the size hint would cost more than filling them.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  if (auto* view = qobject_cast<QListView*>(box->view())) view->setUniformItemSizes(true);
  box->lineEdit()->setValidator(new CharacterValidator(box->lineEdit(), nullptr, maxLength));
}

void SetListItems(QComboBox* box, const QStringList& items) {
  const QSignalBlocker blocker(box);
  if (auto* model = qobject_cast<QStringListModel*>(box->model())) {
    model->setStringList(items);
  } else {
    box->clear();
    box->addItems(items);
  }
  // Adding items to an empty combo box selects the first one, so the selection is cleared
  // afterwards.
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(QString());
}

void SetListItems(QComboBox* box, const std::vector<std::string_view>& items) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (std::string_view item : items) texts.push_back(ControlText(item));
  SetListItems(box, texts);
}

void SelectKeepingText(QComboBox* box, int index) {
  if (box->currentIndex() == index) return;
  QLineEdit* edit = box->lineEdit();
  const QSignalBlocker blocker(box);
  if (edit == nullptr) {
    box->setCurrentIndex(index);
    return;
  }
  // Selecting an item writes its text into the edit: with "abc" typed, choosing item "ABC" would
  // show "ABC", and -1 would empty it.
  const QString text = edit->text();
  const int cursor = edit->cursorPosition();
  const QSignalBlocker editBlocker(edit);
  box->setCurrentIndex(index);
  if (edit->text() != text) {
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
}

void ShowListText(QComboBox* box, const QString& text, int index) {
  QLineEdit* edit = box->lineEdit();
  // The text goes in before the selection, because SelectKeepingText preserves whatever the edit
  // shows at that moment.
  if (edit != nullptr && edit->text() != text) {
    const QSignalBlocker blocker(edit);
    edit->setText(text);
  }
  SelectKeepingText(box, index);
}

int FindItemIgnoringCase(const QComboBox* box, const QString& text) {
  return box->findText(text, Qt::MatchFixedString);
}
