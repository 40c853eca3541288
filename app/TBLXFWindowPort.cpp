/*
 * Carries out the workflows' requests on the main window's widgets. Nearly every method wraps its
 * body in WithForm, which runs it on the UI thread and skips it once the window is gone; a getter
 * therefore starts with a fallback value that the body replaces. The helpers at the top turn the
 * workflows' enum values into the window's widgets, overlays and menu actions. RunBlockingCommand
 * works the other way round: it keeps the UI thread pumping events until a long command has ended.
 */
#include "app/TBLXFWindowPort.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "app/TBLXF.h"
#include "app/UiHandOver.h"
#include "app/UserInputDrop.h"
#include "app/workflow/CommandThread.h"
#include "platform/widgets/BgrColor.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/ShapeWidget.h"
#include "tables/LogLine.h"

using workflow::Control;
using workflow::IdentityBox;
using workflow::MenuItem;
using workflow::Overlay;

namespace {

// The switch has no default, so a compiler that checks enum switches can report a value without a
// case. Null is the answer for such a value, and SetIdentityText skips it.
QLineEdit* IdentityEdit(TBLXF& f, IdentityBox box) {
  switch (box) {
    case IdentityBox::ProductCode:
      return f.textBox_PID1;
    case IdentityBox::Serial:
      return f.textBox_Serial1;
    case IdentityBox::Date:
      return f.textBox_Date1;
    case IdentityBox::Reseller:
      return f.textBox_Reseller1;
    case IdentityBox::HwVersion1:
      return f.textBox_hwversion1;
    case IdentityBox::FwVersion1:
      return f.textBox_fwversion1;
    case IdentityBox::HwVersion2:
      return f.textBox_hwversion2;
    case IdentityBox::FwVersion2:
      return f.textBox_fwversion2;
    case IdentityBox::FwType:
      return f.textBox_fwtype;
  }
  return nullptr;
}

// Null means that there is no widget to act on. SetEnabled, SetVisible and SetButtonCaption test
// for it and then do nothing.
QWidget* ControlWidget(TBLXF& f, Control control) {
  switch (control) {
    case Control::Update:
      return f.btUpdate;
    case Control::Factory:
      return f.btFactory;
    case Control::Connect:
      return f.btConnect;
    case Control::EditSettings:
      return f.btEditSettings;
    case Control::ProductList:
      return f.lbProducts;
    case Control::SendSettings:
      return f.btnNF_SEND;
    case Control::ClusterType:
      return f.cbNF_TIPO_FIS;
    case Control::OpsButton:
      return f.btOps;
    case Control::MainPanel:
      return f.gPanel;
    // The timer is no widget; SetEnabled deals with it before it looks here.
    case Control::ConnectTimer:
      return nullptr;
    case Control::SelectFirmware:
      return f.btSelectFirmware;
    case Control::BrowserList:
      return f.lvListFW;
    case Control::BrowserCancel:
      return f.btFirmUpdateCancel;
    case Control::UpdateMode:
      return f.cb_Update_Mode;
  }
  return nullptr;
}

// ShowOverlay and CloseOverlay hand the result on without a test, so a new Overlay value needs its
// case here or they pass null to the window.
OverlayPanel* OverlayWidget(TBLXF& f, Overlay overlay) {
  switch (overlay) {
    case Overlay::Update:
      return f.pUpdate;
    case Overlay::FirmUpdate:
      return f.pFirmUpdate;
    case Overlay::Reg:
      return f.pReg;
    case Overlay::RegOK:
      return f.pRegOK;
    case Overlay::RegFault:
      return f.pRegFault;
    case Overlay::Settings:
      return f.pSettings;
  }
  return nullptr;
}

// SetMenuTick ignores a null action.
QAction* MenuAction(TBLXF& f, MenuItem item) {
  switch (item) {
    case MenuItem::VirtualMode:
      return f.ckVirtualDeviceMode;
    case MenuItem::Debug:
      return f.Debug1;
    case MenuItem::Crypt:
      return f.ckCrypt1;
    case MenuItem::DebugMode:
      return f.Mododebug1;
  }
  return nullptr;
}

}  // namespace

// Capturing work by reference is enough, since RunOnUiThread returns only after the piece has run
// or has been given up. The pointer is tested on the UI thread, where the window is also
// destroyed, so the window cannot vanish between the test and the start of work.
void TBLXFWindowPort::WithForm(const std::function<void(TBLXF&)>& work) {
  RunOnUiThread([&] {
    if (TBLXF* form = form_.data()) work(*form);
  });
}

void TBLXFWindowPort::SetIdentityText(IdentityBox box, const std::string& text) {
  WithForm([&](TBLXF& f) {
    // Texts from the box are 8-bit; Latin-1 keeps every byte.
    if (QLineEdit* edit = IdentityEdit(f, box)) {
      edit->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
      edit->setCursorPosition(0);  // the start of a long text stays in view
    }
  });
}

void TBLXFWindowPort::ShowSecondTarget(bool shown) {
  WithForm([&](TBLXF& f) {
    f.textBox_hwversion2->setVisible(shown);
    f.textBox_fwversion2->setVisible(shown);
    // The first target's two boxes change width with the second pair's visibility, so both steps
    // belong together. Only the width changes; each box keeps its height.
    const int width = shown ? TBLXF::kPairedVersionWidth : TBLXF::kSingleVersionWidth;
    f.textBox_hwversion1->resize(width, f.textBox_hwversion1->height());
    f.textBox_fwversion1->resize(width, f.textBox_fwversion1->height());
  });
}

void TBLXFWindowPort::SetEnabled(Control control, bool enabled) {
  WithForm([&](TBLXF& f) {
    if (control == Control::ConnectTimer) {
      // Starting a QTimer that already runs would restart its interval, so repeated enabling could
      // put off the timeout again and again.
      if (enabled && !f.tmConnect->isActive()) f.tmConnect->start();
      if (!enabled) f.tmConnect->stop();
      return;
    }
    if (QWidget* widget = ControlWidget(f, control)) widget->setEnabled(enabled);
    // The overlay's close box cancels as its button does.
    if (control == Control::BrowserCancel) f.pFirmUpdate->CloseBox()->setEnabled(enabled);
  });
}

void TBLXFWindowPort::SetVisible(Control control, bool visible) {
  WithForm([&](TBLXF& f) {
    if (QWidget* widget = ControlWidget(f, control)) widget->setVisible(visible);
  });
}

void TBLXFWindowPort::SelectProduct(int row) {
  WithForm([&](TBLXF& f) {
    // With five products, rows 0 to 4 select an entry, while -1 and 5 both clear the choice.
    if (row < 0 || row >= f.lbProducts->count()) {
      f.lbProducts->setCurrentRow(-1);
      // Qt keeps the current row and the selection apart, and SelectedProduct reads the selection,
      // so that is cleared explicitly too.
      f.lbProducts->clearSelection();
    } else {
      f.lbProducts->setCurrentRow(row);
    }
  });
}

int TBLXFWindowPort::SelectedProduct() {
  // Stays -1 when the window is gone, the same answer as for no selection.
  int row = -1;
  WithForm([&](TBLXF& f) {
    // The current row is not asked, because a list can have a current item that is not selected.
    const QList<QListWidgetItem*> selected = f.lbProducts->selectedItems();
    row = selected.isEmpty() ? -1 : f.lbProducts->row(selected.first());
  });
  return row;
}

void TBLXFWindowPort::SetConnectionLabel(const std::string& text, int bgrColour) {
  WithForm([&](TBLXF& f) {
    // This text is read as UTF-8, unlike the Latin-1 texts of the identity boxes.
    f.lConnected->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    SetWidgetColor(f.lConnected, bgrColour);
  });
}

void TBLXFWindowPort::SetBusyLight(bool white) {
  WithForm([&](TBLXF& f) { f.sBussy->SetBrush(white ? QColor(Qt::white) : QColor(Qt::red)); });
}

void TBLXFWindowPort::SetStatusInterval(int ms) {
  WithForm([&](TBLXF& f) {
    // A new interval restarts the count of a running QTimer. Skipping an unchanged value lets
    // frequent calls pass without delaying the next tick.
    if (f.tmUpdateStatus->interval() != ms) f.tmUpdateStatus->setInterval(ms);
  });
}

void TBLXFWindowPort::ShowProgress(bool shown) {
  WithForm([&](TBLXF& f) { f.ProgressBar->setVisible(shown); });
}

void TBLXFWindowPort::SetProgress(int position) {
  WithForm([&](TBLXF& f) {
    f.ProgressBar->setValue(position);
    // Paints at once instead of waiting for the event loop, so the bar also moves during work that
    // keeps the UI thread busy.
    f.ProgressBar->repaint();
  });
}

int TBLXFWindowPort::Progress() {
  // With no window the position reads as 0, which callers cannot tell from an empty bar.
  int position = 0;
  WithForm([&](TBLXF& f) { position = f.ProgressBar->value(); });
  return position;
}

void TBLXFWindowPort::SetProgressSweep(bool on) {
  // Only stores the flag in the window for ProgressSweep to read back; the bar itself is not
  // touched here.
  WithForm([&](TBLXF& f) { f.ProgressSweepTag = on; });
}

bool TBLXFWindowPort::ProgressSweep() {
  bool on = false;
  WithForm([&](TBLXF& f) { on = f.ProgressSweepTag; });
  return on;
}

void TBLXFWindowPort::ShowOverlay(Overlay overlay) {
  WithForm([&](TBLXF& f) { f.ShowPanel(OverlayWidget(f, overlay), f.gPanel); });
}

void TBLXFWindowPort::HideOverlays() {
  WithForm([&](TBLXF& f) { f.ShowPanel(nullptr, nullptr); });
}

void TBLXFWindowPort::CloseOverlay(Overlay overlay) {
  WithForm([&](TBLXF& f) { f.ClosePanel(OverlayWidget(f, overlay), true); });
}

void TBLXFWindowPort::SetCaption(const std::string& text) {
  WithForm([&](TBLXF& f) { f.setWindowTitle(QString::fromUtf8(text.data(), qsizetype(text.size()))); });
}

void TBLXFWindowPort::Log(int level, const std::string& text, unsigned code, unsigned indent) {
  WithForm([&](TBLXF& f) {
    std::string line;
    // FormatLogLine gets the window's log level and fills line; a false result means that nothing
    // is appended. Doing this inside WithForm also keeps the reading of State on the UI thread.
    if (FormatLogLine(level, f.State.LogLevel, text, code, indent, line)) f.AppendLogText(f.Log, line);
  });
}

void TBLXFWindowPort::ClearLog() {
  WithForm([&](TBLXF& f) { f.Log->clear(); });
}

int TBLXFWindowPort::UpdateModeIndex() {
  // A combo box without a current entry gives -1 as well, so callers need one check for both
  // cases.
  int index = -1;
  WithForm([&](TBLXF& f) { index = f.cb_Update_Mode->currentIndex(); });
  return index;
}

void TBLXFWindowPort::SetMenuTick(MenuItem item, bool ticked) {
  WithForm([&](TBLXF& f) {
    if (QAction* action = MenuAction(f, item)) action->setChecked(ticked);
  });
}

void TBLXFWindowPort::SyncSettingsPanelIfFocused() {
  // Differs from RefreshSettingsPanel only in the focus test. Test and update run in one piece on
  // the UI thread, so the focus is not read in one hand-over and used in another.
  WithForm([&](TBLXF& f) {
    if (f.SettingsPanelHasFocus()) f.SyncSettingsPanel(false);
  });
}

void TBLXFWindowPort::RefreshSettingsPanel() {
  WithForm([&](TBLXF& f) { f.SyncSettingsPanel(false); });
}

void TBLXFWindowPort::SettingsBoxChanged() {
  WithForm([&](TBLXF& f) { f.SettingsBoxChanged(); });
}

void TBLXFWindowPort::SettingsWriteEnded(bool written) {
  WithForm([&](TBLXF& f) { f.SettingsWriteEnded(written); });
}

void TBLXFWindowPort::OnWindowThread(const std::function<void()>& work) {
  // With no window, work is skipped and the caller is not told. Results that work writes into the
  // caller's variables need a starting value.
  WithForm([&](TBLXF&) { work(); });
}

workflow::RegistrationForm TBLXFWindowPort::ReadRegistrationForm() {
  // Returned as constructed when the window is gone.
  workflow::RegistrationForm form;
  WithForm([&](TBLXF& f) {
    // The 8-bit form: a character beyond Latin-1 becomes '?', which the form's checks refuse.
    form.Name = f.edRegName->text().toLatin1().toStdString();
    form.EMail = f.edRegeMail->text().toLatin1().toStdString();
    form.Password = f.edRegPassword->text().toLatin1().toStdString();
    // The index is -1 until a country is chosen, because FillCountryList leaves the list without a
    // current entry. Otherwise it counts from 0 in the order of CountryNames.
    form.CountryIndex = f.cbCountries->currentIndex();
  });
  return form;
}

void TBLXFWindowPort::SetOverlayText(Overlay overlay, const std::string& text) {
  WithForm([&](TBLXF& f) {
    // Just these two overlays have a message field here; text for another overlay is dropped.
    QPlainTextEdit* memo = overlay == Overlay::RegOK      ? f.mmRegOkMsg
                           : overlay == Overlay::RegFault ? f.mmRegFaultMsg
                                                          : nullptr;
    if (memo) memo->setPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  });
}

void TBLXFWindowPort::SetFileList(const std::vector<workflow::FileListRow>& rows) {
  WithForm([&](TBLXF& f) {
    // Deletes the old items and with them the selection, so a row number read earlier no longer
    // holds.
    f.lvListFW->clear();
    for (const workflow::FileListRow& row : rows) {
      // The tree is given as parent, which appends the item as a top-level row and makes the tree
      // its owner.
      auto* item = new QTreeWidgetItem(f.lvListFW);
      // Server texts are 8-bit; Latin-1 keeps every byte.
      item->setText(0, QString::fromLatin1(row.Name.data(), qsizetype(row.Name.size())));
      item->setText(1, QString::fromLatin1(row.Size.data(), qsizetype(row.Size.size())));
      // File takes icon 0, Folder icon 1 and any other kind icon 2; the window's Icons must be in
      // that order.
      const int icon = row.Icon == workflow::FileIcon::File     ? 0
                       : row.Icon == workflow::FileIcon::Folder ? 1
                                                                : 2;
      // With two icons loaded, index 2 is out of range and the row is shown without an icon.
      if (icon < f.Icons.size()) item->setIcon(0, f.Icons[icon]);
    }
    // An empty list leaves the column widths as they are.
    if (!rows.empty()) {
      f.lvListFW->setColumnWidth(0, 270);
      f.lvListFW->setColumnWidth(1, 80);
    }
  });
}

int TBLXFWindowPort::SelectedFileRow() {
  int row = -1;
  WithForm([&](TBLXF& f) {
    const QList<QTreeWidgetItem*> selected = f.lvListFW->selectedItems();
    // The position counts top-level rows from 0; -1 stands for no selection.
    row = selected.isEmpty() ? -1 : f.lvListFW->indexOfTopLevelItem(selected.first());
  });
  return row;
}

void TBLXFWindowPort::SetBrowserPath(const std::string& path) {
  WithForm(
      [&](TBLXF& f) { f.txBrowserPath->setText(QString::fromLatin1(path.data(), qsizetype(path.size()))); });
}

void TBLXFWindowPort::SetButtonCaption(Control control, const std::string& caption) {
  WithForm([&](TBLXF& f) {
    // The cast gives null for a control that is no push button, such as the product list, and for
    // one without a widget; the call then has no effect.
    if (auto* button = qobject_cast<QPushButton*>(ControlWidget(f, control)))
      button->setText(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
  });
}

void TBLXFWindowPort::SetProgressMaximum(int maximum) {
  // A QProgressBar whose range is 0 to 0 shows a busy indicator instead of a position. A value
  // outside the new range is reset.
  WithForm([&](TBLXF& f) { f.ProgressBar->setRange(0, maximum); });
}

void TBLXFWindowPort::PumpEvents() {
  // Off the UI thread (a download that RunBlockingCommand runs) the UI thread is pumping already.
  if (!OnUiThread()) return;
  // User input is left in the queue for a later round, not thrown away, so no click can start
  // another action from within this call.
  WithForm([&](TBLXF&) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void TBLXFWindowPort::RunBlockingCommand(const std::function<void()>& command) {
  QCoreApplication* app = QCoreApplication::instance();
  // The dispatcher is fetched here because wakeUp is called on it later, possibly from the
  // command's thread; Qt allows that call from any thread.
  QAbstractEventDispatcher* dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
  // On a worker, or with no window to keep painting, the command runs where it was called.
  if (dispatcher == nullptr || QThread::currentThread() != app->thread() || form_.isNull()) {
    command();
    return;
  }
  // The window cannot go while this runs: only the UI thread destroys it, and that thread is in here
  // until the command has returned. The user's input to it is dropped meanwhile; a close the user asks
  // for reaches the window, which stops the command (it returns within a fraction of a second) and
  // closes once it has. A close the program asks for hides the window, which goes once the stack has
  // unwound.
  UserInputDrop drop(form_.data());
  // The pump sleeps in WaitForMoreEvents when nothing is pending. Without the wake-up it could
  // sleep on after the command has ended, until some unrelated event arrived.
  workflow::RunWhilePumping(
      command, [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); },
      [dispatcher] { dispatcher->wakeUp(); });
}

void TBLXFWindowPort::Quit() {
  WithForm([&](TBLXF& f) { f.QuitRequested(); });
}
