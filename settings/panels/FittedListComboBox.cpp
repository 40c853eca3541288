#include "settings/panels/FittedListComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// The texts of the list in row order.
QStringList ListTexts(const QComboBox& box) {
  if (const auto* strings = qobject_cast<const QStringListModel*>(box.model());
      strings != nullptr && box.modelColumn() == 0 && box.rootModelIndex() == QModelIndex()) {
    return strings->stringList();
  }
  QStringList texts;
  for (int row = 0; row < box.count(); ++row) texts.push_back(box.itemText(row));
  return texts;
}

// The row of the widest text in the font. Measuring a text lays it out (some microseconds), too slow
// for each of thousands of items when the list opens. So every Latin-1 text is first estimated as the
// sum of its characters' advances (kept in a table), and the texts are measured from the largest
// estimate down, until no estimate is left that could still beat the widest measured text: laid out,
// a text comes out at most a rounding above its estimate (kerning only narrows it), so a margin of
// two pixels is safe. Texts outside Latin-1 are measured as they are.
int WidestRow(const QStringList& texts, const QFont& font) {
  const QFontMetricsF estimate(font);
  const QFontMetrics exact(font);
  std::array<qreal, 256> advance{};
  for (int c = 0; c < 256; ++c) advance[static_cast<size_t>(c)] = estimate.horizontalAdvance(QChar(c));
  std::vector<std::pair<qreal, int>> estimates;
  estimates.reserve(static_cast<size_t>(texts.size()));
  for (qsizetype row = 0; row < texts.size(); ++row) {
    qreal width = 0;
    for (QChar c : texts[row]) {
      if (c.unicode() > 0xFF) {
        width = exact.horizontalAdvance(texts[row]);
        break;
      }
      width += advance[c.unicode()];
    }
    estimates.emplace_back(width, static_cast<int>(row));
  }
  std::sort(estimates.begin(), estimates.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  constexpr qreal kMargin = 2;
  int widest = -1;
  int widestWidth = -1;
  for (const auto& [guess, row] : estimates) {
    if (guess + kMargin < widestWidth) break;
    const int width = exact.horizontalAdvance(texts[row]);
    if (width > widestWidth) {
      widestWidth = width;
      widest = row;
    }
  }
  return widest;
}

}  // namespace

FittedListComboBox::FittedListComboBox(QWidget* parent) : QComboBox(parent) {}

void FittedListComboBox::WatchModel() {
  if (watched_ == model()) return;
  if (watched_ != nullptr) QObject::disconnect(watched_, nullptr, this, nullptr);
  watched_ = model();
  stale_ = true;
  if (watched_ == nullptr) return;
  const auto changed = [this] { stale_ = true; };
  connect(watched_, &QAbstractItemModel::modelReset, this, changed);
  connect(watched_, &QAbstractItemModel::rowsInserted, this, changed);
  connect(watched_, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(watched_, &QAbstractItemModel::dataChanged, this, changed);
  connect(watched_, &QAbstractItemModel::layoutChanged, this, changed);
}

int FittedListComboBox::FittedListWidth() const {
  QAbstractItemView* list = view();
  const int row = WidestRow(ListTexts(*this), list->font());
  if (row < 0) return 0;
  // The widest item as the delegate sizes it (text, margins, a possible icon).
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  option.fontMetrics = QFontMetrics(list->font());
  option.decorationSize = iconSize();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const QModelIndex index = model()->index(row, modelColumn(), rootModelIndex());
  int width = list->itemDelegateForIndex(index)->sizeHint(option, index).width();
  width += 2 * list->frameWidth();
  if (count() > maxVisibleItems())
    width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  return width;
}

void FittedListComboBox::showPopup() {
  WatchModel();
  if (stale_) {
    // The box's own width stays the least: the list never opens narrower than the box.
    view()->setMinimumWidth(FittedListWidth());
    stale_ = false;
  }
  QComboBox::showPopup();
}
