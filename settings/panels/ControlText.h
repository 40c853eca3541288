#pragma once

#include <QString>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Record texts are 8-bit: they pass to and from the controls as Latin-1, so that any byte a box
// holds survives a fill and a copy.
QString ControlText(std::string_view bytes);
std::string RecordText(const QString& text);

// Setting a control's text to what it already shows leaves it untouched (caret and selection stay).
void SetTextIfChanged(QLineEdit* edit, const QString& text);
void SetTextIfChanged(QLabel* label, const QString& text);

// Shows and enables the widget, or hides and disables it.
void SetOffered(QWidget* widget, bool offered);

// The widget holds the input focus (for an editable list: the list, whose edit forwards to it).
bool HoldsFocus(const QWidget* widget);
