#pragma once

#include <QComboBox>
#include <QPointer>

class QAbstractItemModel;

// A combo box whose open list is as wide as its widest item, also where that is wider than the box
// (the control-unit lists hold data-sheet names that the box's width would elide in the middle, so
// that neighbours could not be told apart). The width is measured when the list opens, once for each
// content of its model, so that filling a list of thousands of items at start costs nothing more.
class FittedListComboBox : public QComboBox {
 public:
  explicit FittedListComboBox(QWidget* parent = nullptr);

  void showPopup() override;

  // The width the open list needs for its widest item: the item as the view's delegate draws it,
  // the view's frame, and the vertical scroll bar when the list scrolls. 0 for an empty list.
  int FittedListWidth() const;

 private:
  void WatchModel();

  QPointer<QAbstractItemModel> watched_;
  bool stale_ = true;  // the model changed since the width was last measured
};
