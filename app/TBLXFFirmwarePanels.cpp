// The firmware overlays: the server's file list pFirmUpdate and the progress note pUpdate.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/TBLXF.h"
#include "platform/pictures/Pictures.h"
#include "platform/widgets/ControlBuilders.h"
#include "platform/widgets/OverlayPanel.h"

namespace {

using widgets::Button;

// Builds the resource path from the bare file name, so "file.png" is loaded from
// ":/pictures/file.png". A picture that cannot be loaded gives an empty icon and no error.
QIcon Icon(const char* picture) {
  const QImage image = platform::pictures::LoadPicture(std::string(":/pictures/") + picture);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

// The controls are children of their overlay, so they are shown, disabled and deleted together
// with it. Must run before ConnectServerHandlers, which binds lvListFW and btSelectFirmware; only
// the ways to cancel are bound here.
void TBLXF::BuildFirmwarePanels() {
  // Position is what identifies an icon here: 0 is the file, 1 the folder, 2 the link. Keep the
  // order when adding one.
  Icons = {Icon("file.png"), Icon("folder.png"), Icon("link.png")};

  pFirmUpdate = AddOverlay("pFirmUpdate", QStringLiteral("Update"), 420, 320);
  lbFirmUpdateNote = new QLabel(
      QStringLiteral("Please select the firmware that you want to write to device and click Update"),
      pFirmUpdate);
  lbFirmUpdateNote->setObjectName(QStringLiteral("lbFirmUpdateNote"));
  lbFirmUpdateNote->setWordWrap(true);
  // Margins of 12 on both sides of the 420 wide overlay leave 396 for the note, the path and the
  // list.
  lbFirmUpdateNote->setGeometry(12, 26, 396, 34);
  txBrowserPath = new QLineEdit(pFirmUpdate);
  txBrowserPath->setObjectName(QStringLiteral("txBrowserPath"));
  txBrowserPath->setReadOnly(true);
  // The limit also applies to text set by code: a path longer than 64 characters is shown cut off.
  txBrowserPath->setMaxLength(64);
  txBrowserPath->setGeometry(12, 62, 396, 22);
  lvListFW = new QTreeWidget(pFirmUpdate);
  lvListFW->setObjectName(QStringLiteral("lvListFW"));
  lvListFW->setGeometry(12, 90, 396, 186);
  lvListFW->setColumnCount(2);
  lvListFW->setHeaderLabels({QStringLiteral("Version"), QStringLiteral("Size")});
  lvListFW->setRootIsDecorated(false);
  // A click in either column selects the entire row, and only one row can be selected at a time.
  lvListFW->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvListFW->setSelectionMode(QAbstractItemView::SingleSelection);
  lvListFW->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvListFW->header()->setSectionsClickable(false);
  lvListFW->setAlternatingRowColors(true);

  lvListFW->setStyleSheet(
      QStringLiteral("QTreeView::item { border-bottom: 1px solid #D0D0D0; "
                     "border-right: 1px solid #D0D0D0; }"
                     // The chosen entry stays clearly marked while the focus is on the buttons.
                     "QTreeView::item:selected { background: #3D6FB6; color: white; }"));
  // Wide enough for its longest caption, "Update firmware".
  btSelectFirmware = Button("btSelectFirmware", QStringLiteral("Update"), pFirmUpdate, 196, 284, 120);
  // The update button ends at 196 + 120 = 316, which leaves a gap of 6 before this one. Widening
  // it further means moving it to the left.
  btFirmUpdateCancel = Button("btFirmUpdateCancel", QStringLiteral("Cancel"), pFirmUpdate, 322, 284);
  connect(btFirmUpdateCancel, &QPushButton::clicked, this,
          [this] { btFirmUpdateCancelClick(btFirmUpdateCancel); });
  // The close box shares Cancel's handler, so Escape, which clicks the close box of the top
  // overlay, leaves by the same road.
  connect(pFirmUpdate->CloseBox(), &QPushButton::clicked, this,
          [this] { btFirmUpdateCancelClick(pFirmUpdate->CloseBox()); });

  pUpdate = AddOverlay("pUpdate", QStringLiteral("Updating firmware"), 320, 150);
  const char* lines[] = {"Upgrading in progress.", "Please, do not disconnect the device until ",
                         "finished."};
  // One sentence spread over three labels at heights 30, 50 and 70; the last ends at 88, above the
  // button at 112.
  for (int i = 0; i < 3; ++i) {
    auto* line = new QLabel(QString::fromLatin1(lines[i]), pUpdate);
    line->setGeometry(14, 30 + i * 20, 292, 18);
  }
  // Programming closes this overlay when it ends; the user cannot.
  btUpdateOk = Button("btUpdateOk", QStringLiteral("Ok"), pUpdate, 117, 112);
  btUpdateOk->setEnabled(false);
  pUpdate->CloseBox()->setEnabled(false);
}

// Passing true enables the background that ShowPanel disabled when it opened the overlay; with
// false it would stay disabled.
void TBLXF::btFirmUpdateCancelClick(QObject*) {
  ClosePanel(pFirmUpdate, true);
}
