#pragma once

#include <QString>
#include <functional>
#include <string_view>
#include <vector>

class QComboBox;
#include <QStringList>
struct KeyFilter;

// Helpers for the editable lists of the settings panels (the control-unit lists and the parameter
// names). Such a list has no inserting of typed texts, no inline completion, and its selection is the
// first item equal to its edit text ignoring letter case, else none: the panels keep the selection
// in step with the text themselves, without changing what the user typed.

// Makes box an editable list whose typed text is limited by a validator (maxLength characters, 0 for
// no limit; any Latin-1 character).
void MakeEditableList(QComboBox* box, int maxLength);

// Replaces the list's items (Latin-1 texts) at once and leaves it without a selection and with an
// empty text. The list's view treats the items as of one size, which a list of thousands needs.
void SetListItems(QComboBox* box, const std::vector<std::string_view>& items);
void SetListItems(QComboBox* box, const QStringList& items);

// Selects item index (-1 none) and keeps the edit text as it is.
void SelectKeepingText(QComboBox* box, int index);

// Shows text in the edit (untouched when it already shows it) and selects item index (-1 none).
void ShowListText(QComboBox* box, const QString& text, int index);

// The first item equal to text ignoring letter case, or -1.
int FindItemIgnoringCase(const QComboBox* box, const QString& text);
