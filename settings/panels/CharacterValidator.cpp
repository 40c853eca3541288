#include "settings/panels/CharacterValidator.h"

#include <QLineEdit>

#include "settings/KeyFilters.h"

CharacterValidator::CharacterValidator(QLineEdit* edit, const KeyFilter* filter, int maxLength)
    : QValidator(edit), edit_(edit), filter_(filter), maxLength_(maxLength) {}

QValidator::State CharacterValidator::validate(QString& input, int& pos) const {
  (void)pos;
  for (QChar c : input) {
    const char16_t unit = c.unicode();
    const bool allowed = filter_ != nullptr ? TextPassesKeyFilter(*filter_, std::u16string_view(&unit, 1))
                                            : unit >= 0x20 && unit <= 0xFF && unit != 0x7F;
    if (!allowed) return Invalid;
  }
  // A text longer than the limit is refused unless it shortens what the edit shows, so that a long
  // text set by the program can still be edited down.
  if (maxLength_ > 0 && input.size() > maxLength_ && input.size() >= edit_->text().size()) return Invalid;
  return Acceptable;
}
