#pragma once

#include <QValidator>

struct KeyFilter;
class QLineEdit;

// Typing limit of an edit: every character passes the filter's set (any Latin-1 character when no
// filter is given) and the text has at most maxLength characters (no limit when 0). Unlike a maximum
// length, it never cuts a text that the program sets; an edit holding a longer text may still be
// shortened. Pasted text meets the same rule, which a key filter alone never sees.
class CharacterValidator : public QValidator {
 public:
  CharacterValidator(QLineEdit* edit, const KeyFilter* filter, int maxLength);
  State validate(QString& input, int& pos) const override;

 private:
  QLineEdit* edit_;
  const KeyFilter* filter_;
  int maxLength_;
};
