// Construction and the creation handler of the main window.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "app/UnitGlobals.h"
#include "boxlink/BootLoader.h"
#include "catalogues/Catalogues.h"
#include "platform/install/InstallationSettings.h"
#include "platform/widgets/BgrColor.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/ShapeWidget.h"
#include "platform/widgets/TitleBar.h"
#include "serverclient/ClientLog.h"
#include "serverclient/CountryTable.h"
#include "tests/app/WindowFixture.h"

namespace {

// The size here is the main panel's, 668 by 378. The creation handler enlarges the window to 670
// by 380, so a test that skips the handler sees the smaller one. The caption's leading blank
// belongs to the expected text.
TEST_F(WindowTest, ConstructorFixesCaptionAndSizeOfTheMainPanel) {
  TBLXF form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" Corvane Updater v2.2.1"));
  EXPECT_EQ(form.size(), QSize(668, 378));
  EXPECT_EQ(FormInstance, nullptr) << "the creation handler has not run yet";
}

TEST_F(WindowTest, CreationFillsCaptionsListsAndStates) {
  TBLXF& form = Create();
  EXPECT_EQ(FormInstance, &form);
  EXPECT_EQ(form.width(), 670);
  EXPECT_EQ(form.height(), 380);
  EXPECT_EQ(form.gPanel->geometry(), QRect(0, 0, 668, 378));
  EXPECT_EQ(form.gPanel->palette().color(QPalette::Window), QColor(0xCB, 0xDF, 0xF8));
  EXPECT_EQ(form.sContour->geometry(), QRect(0, 0, 670, 380));

  const std::pair<QWidget*, const char*> captions[] = {{form.lbl_Productos, "Products available"},
                                                       {form.lbl_PID, "Product:"},
                                                       {form.lbl_Serial, "Serial:"},
                                                       {form.lbl_Prog_date, "Prog. Date:"},
                                                       {form.lbl_Reseller, "Reseller:"},
                                                       {form.lbl_HW_Ver, "Hw version: "},
                                                       {form.lbl_FW_Ver, "Fw version:"},
                                                       {form.lbl_FW_Detail, "Fw details:"},
                                                       {form.lConnected, "Disconnected"},
                                                       {form.lbVersion, "v2.2.1"}};
  // The cast is unchecked, so each widget in the list has to be a QLabel; a button or an edit
  // field needs a check of its own, as the buttons below have.
  for (const auto& [widget, text] : captions) {
    EXPECT_EQ(static_cast<QLabel*>(widget)->text(), QString::fromLatin1(text))
        << widget->objectName().toStdString();
  }
  EXPECT_EQ(form.btConnect->text(), QStringLiteral("Reconnect"));
  EXPECT_EQ(form.btUpdate->text(), QStringLiteral("Update"));
  EXPECT_EQ(form.btFactory->text(), QStringLiteral("Reset Settings"));
  EXPECT_EQ(form.btEditSettings->text(), QStringLiteral("Edit Settings"));
  EXPECT_EQ(form.lConnected->palette().color(QPalette::Window), QColor(0xD1, 0xD1, 0xD1));

  ASSERT_EQ(form.cb_Update_Mode->count(), 2);
  EXPECT_EQ(form.cb_Update_Mode->itemText(0), QStringLiteral("Update from file"));
  EXPECT_EQ(form.cb_Update_Mode->itemText(1), QStringLiteral("Update from server"));
  EXPECT_EQ(form.cb_Update_Mode->currentIndex(), 1);
  EXPECT_EQ(form.cb_Update_Mode->geometry(), QRect(536, 143, 123, 20));

  // An ASSERT, because item gives null for a missing row and reading the text through it would
  // crash the test run.
  ASSERT_EQ(form.lbProducts->count(), 24);
  // An entry is the code in brackets and the short Name, not the LongName: row 0 reads Nivex
  // Activator here, while its description says Nivex MQB RVC Activator.
  EXPECT_EQ(form.lbProducts->item(0)->text(), QStringLiteral("[NA01] Nivex Activator"));
  EXPECT_EQ(form.lbProducts->item(10)->text(), QStringLiteral("[NF04] Nivex Fis MK5/MK6/8P"));
  EXPECT_EQ(form.lbProducts->item(23)->text(), QStringLiteral("[_FIX] Damaged box"));
  EXPECT_EQ(form.lbProducts->currentRow(), -1);
  EXPECT_TRUE(form.lbProducts->selectedItems().isEmpty());
  EXPECT_FALSE(form.lbProducts->isEnabled());

  // The version check waits for the window to be shown.
  EXPECT_EQ(LogText().toStdString(), "\nWelcome to ONLINE UPDATER v2.2.1\n");

  EXPECT_TRUE(form.tmConnect->isActive());
  EXPECT_EQ(form.tmConnect->interval(), 600);
  EXPECT_TRUE(form.tmUpdateStatus->isActive());
  EXPECT_EQ(form.tmUpdateStatus->interval(), 500);

  EXPECT_FALSE(form.btUpdate->isEnabled());
  EXPECT_FALSE(form.btFactory->isEnabled());
  // isHidden tells whether a widget was hidden itself. isVisible would be false for every child
  // here, as the window has not been shown, and could not tell btOps from ImageCorvane.
  EXPECT_TRUE(form.btOps->isHidden());
  EXPECT_TRUE(form.ImageQuib->isHidden());
  EXPECT_FALSE(form.ImageCorvane->isHidden());
  EXPECT_FALSE(form.ImageCorvane->pixmap().isNull());
  EXPECT_EQ(form.ImageBack->geometry(), QRect(0, 0, 668, 378));
  EXPECT_FALSE(form.ImageBack->pixmap().isNull());
  EXPECT_TRUE(form.textBox_hwversion2->isHidden());
  EXPECT_TRUE(form.textBox_fwversion2->isHidden());
  EXPECT_EQ(form.textBox_hwversion1->width(), 111);
  EXPECT_EQ(form.textBox_fwversion1->width(), 111);
  EXPECT_TRUE(form.ckCrypt1->isChecked());
  EXPECT_TRUE(form.textBox_PID1->isReadOnly());
  EXPECT_TRUE(form.textBox_PID1->text().isEmpty());

  // Shown, the window runs the version check, which finds no server (nobody listens at the test's
  // port): message 31 with the failed post's code, and the tool stays current.
  form.show();
  // The whole log is spelled out, welcome line included, so that an extra or a missing line fails
  // as well.
  const std::string checked =
      "\nWelcome to ONLINE UPDATER v2.2.1\n\nError (data-post)\nError connecting to server [42]";
  // The wait runs the event loop, which the check needs to proceed; it ends as soon as the log
  // matches and gives up after 10 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return LogText().toStdString() == checked; }, 10000))
      << LogText().toStdString();
  EXPECT_EQ(form.State.UpdaterOutOfDate, 0);
  EXPECT_TRUE(form.tmConnect->isActive());
}

TEST_F(WindowTest, EveryNamedControlCanBeFound) {
  TBLXF& form = Create();
  const char* names[] = {"gPanel",
                         "ImageBack",
                         "ImageCorvane",
                         "ImageQuib",
                         "lbl_Productos",
                         "lbProducts",
                         "btConnect",
                         "btUpdate",
                         "btFactory",
                         "btEditSettings",
                         "btOps",
                         "lbl_PID",
                         "lbl_Serial",
                         "lbl_Prog_date",
                         "lbl_Reseller",
                         "lbl_HW_Ver",
                         "lbl_FW_Ver",
                         "lbl_FW_Detail",
                         "textBox_PID1",
                         "textBox_Serial1",
                         "textBox_Date1",
                         "textBox_Reseller1",
                         "textBox_hwversion1",
                         "textBox_fwversion1",
                         "textBox_hwversion2",
                         "textBox_fwversion2",
                         "textBox_fwtype",
                         "lConnected",
                         "sBussy",
                         "ProgressBar",
                         "lbVersion",
                         "Panel8",
                         "cb_Update_Mode",
                         "Log",
                         "pButtons",
                         "pStatus",
                         "sContour",
                         "lbRegNote",
                         "edRegName",
                         "edRegeMail",
                         "edRegPassword",
                         "cbCountries",
                         "btSendReg",
                         "btRegCancel",
                         "mmRegOkMsg",
                         "btRegOKOK",
                         "mmRegFaultMsg",
                         "txBrowserPath",
                         "lvListFW",
                         "btSelectFirmware",
                         "pSettingsClose",
                         "tmConnect",
                         "tmUpdateStatus",
                         "pmLog",
                         "pmOps",
                         "pmiSaveLog",
                         "Clear1",
                         "ckCrypt1",
                         "Mododebug1"};
  for (const char* name : names) {
    // QObject and not QWidget, because the list also holds objects that are no widgets, such as
    // the two timers. findChild searches the whole tree below the window, so controls inside
    // panels are found too.
    EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
  }
}

TEST_F(WindowTest, OverlaysCarryTheirTitlesAndStartHidden) {
  TBLXF& form = Create();
  const std::pair<OverlayPanel*, const char*> overlays[] = {{form.pFirmUpdate, "Update"},
                                                            {form.pRegFault, "Register error"},
                                                            {form.pRegOK, "Registered"},
                                                            {form.pReg, "Register"},
                                                            {form.pUpdate, "Updating firmware"},
                                                            {form.pSettings, "Settings"},
                                                            {form.pConfiguration, "Configuration"},
                                                            {form.pComfort, "Comfort"},
                                                            {form.pParameters, "Parameters"},
                                                            {form.pLumoraine, "Configuración Lumoraine"}};
  for (const auto& [panel, title] : overlays) {
    SCOPED_TRACE(panel->objectName().toStdString());
    // The titles are read as UTF-8 because the last one holds an accented letter, which Latin-1
    // would turn into two characters.
    EXPECT_EQ(panel->Title()->text(), QString::fromUtf8(title));
    EXPECT_EQ(panel->Title()->palette().color(QPalette::Window), QColor(0x00, 0x4F, 0x9D));
    EXPECT_EQ(panel->CloseBox()->text(), QStringLiteral("x"));
    EXPECT_TRUE(panel->isHidden());
  }
  EXPECT_EQ(form.mmRegFaultMsg->toPlainText(),
            QStringLiteral("Error, Username already registered.\nPlease try again."));
  EXPECT_EQ(form.edRegPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form.edRegName->maxLength(), 64);
  EXPECT_EQ(form.edRegPassword->maxLength(), 32);
  EXPECT_FALSE(form.pUpdate->CloseBox()->isEnabled());
  EXPECT_GE(form.pLumoraine->x(), form.width()) << "the LED-box panel waits outside the client area";
  EXPECT_TRUE(form.SaveDialog.PromptOverwrite());
}

TEST_F(WindowTest, CreationWiresTheServerClient) {
  TBLXF& form = Create();
  // The window takes the installation's current settings: here the test's own.
  const boxtool::InstallationSettings& installation = installation_;
  EXPECT_EQ(NivexClient::ServerEndpoint.Host, installation.ServerHost);
  EXPECT_EQ(NivexClient::ServerEndpoint.HostHeader, installation.ServerHost);
  EXPECT_EQ(NivexClient::ServerEndpoint.Port, installation.ServerPort);
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php");
  EXPECT_EQ(NivexClient::CryptMode, 1);

  // Only the ends of the 246 names are compared, indexes 0 and 245, which catches a shifted list.
  // Index -1 means that no country is preselected.
  ASSERT_EQ(form.cbCountries->count(), 246);
  EXPECT_EQ(form.cbCountries->itemText(0), QString::fromUtf8(NivexClient::CountryNames[0]));
  EXPECT_EQ(form.cbCountries->itemText(245), QString::fromUtf8(NivexClient::CountryNames[245]));
  EXPECT_EQ(form.cbCountries->currentIndex(), -1);

  // The client's fault lines reach the log, its signed number written unsigned.
  form.Log->clear();
  // The last argument, 2, is the indent, and each step gives two blanks, hence the four at the
  // start of the line.
  NivexClient::ClientLog(1, "Answer without request id", -1, 2);
  EXPECT_EQ(LogText(), QStringLiteral("    Answer without request id [4294967295]"));
}

TEST_F(WindowTest, CreationGivesTheBoxLinkItsOptionsAndKeys) {
  // The box link exists before the window does, and creation only configures it. The ASSERT guards
  // the pointer uses below.
  ASSERT_NE(UnitBootLoader, nullptr);
  Create();
  uint8_t options = 0;
  ASSERT_EQ(UnitBootLoader->GetOptions(&options), 0);
  // The mask leaves just the two options that creation must set, so further bits may be on; the
  // next check then wants the form's copy to equal the whole byte.
  EXPECT_EQ(options & (boxlink::UseWorkerThread | boxlink::BothTargets),
            boxlink::UseWorkerThread | boxlink::BothTargets);
  EXPECT_EQ(form_->State.FormOptions, options);
  const boxtool::InstallationSettings& installation = installation_;
  // With three iterators, equal compares as many bytes as the installation's key has and knows
  // nothing of the other length, so the box link's array must be at least that long.
  EXPECT_TRUE(
      std::equal(installation.BoxReadKey.begin(), installation.BoxReadKey.end(), UnitBootLoader->ReadKey));
  EXPECT_TRUE(
      std::equal(installation.BoxWriteKey.begin(), installation.BoxWriteKey.end(), UnitBootLoader->WriteKey));
}

// Works without a window: the catalogue is built by asking for it, and FreeUnitGlobals must then
// empty its table and leave the box link pointer null.
TEST_F(WindowTest, UnitShutDownReleasesTheCatalogueTablesBuiltDuringTheRun) {
  catalogues::CentElectTpCatalogue();
  ASSERT_TRUE(catalogues::CatalogueTable(catalogues::CatalogueId::CentElectTp).IsBuilt());
  FreeUnitGlobals();
  EXPECT_FALSE(catalogues::CatalogueTable(catalogues::CatalogueId::CentElectTp).IsBuilt());
  EXPECT_FALSE(catalogues::CatalogueTable(catalogues::CatalogueId::EngineUds).IsBuilt());
  EXPECT_EQ(UnitBootLoader, nullptr);
}

TEST_F(WindowTest, PartFilesGoToAPrivateFolderOfTheRunInTheTemporaryFolder) {
  Create();
  const QFileInfo part0(QString::fromStdString(TempPartFiles[0]));
  const QFileInfo part1(QString::fromStdString(TempPartFiles[1]));
  EXPECT_EQ(part0.fileName(), QStringLiteral("temp1.bin"));
  EXPECT_EQ(part1.fileName(), QStringLiteral("temp2.bin"));
  EXPECT_EQ(part0.absolutePath(), part1.absolutePath());
  const QFileInfo folder(part0.absolutePath());
  EXPECT_EQ(folder.absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
  EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("boxtool-parts-")));
  // Only the user may enter it, so nobody else can plant a part file there.
  EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  // The folder goes with the window.
  form_.reset();
  // The static function asks the file system anew, whereas the folder object may still answer from
  // what it read while the folder existed.
  EXPECT_FALSE(QFileInfo::exists(folder.absoluteFilePath()));
}

TEST_F(WindowTest, WithoutTemporaryFolderPartFilesGoToAPrivateFolderInTheCurrentFolder) {
  // TMPDIR now names a folder that is not there, which brings on the fallback to the current
  // folder.
  setenv("TMPDIR", Path("missing").toLocal8Bit().constData(), 1);
  const QString previous = QDir::currentPath();
  // The fallback writes to the current folder, so the test first moves into its own folder and
  // keeps the old path to go back to.
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  Create();
  // The names are relative here: they start with the private folder's own name, so they lead to it
  // only while the current folder stays as set.
  EXPECT_TRUE(QString::fromStdString(TempPartFiles[0]).startsWith(QStringLiteral("boxtool-parts-")));
  EXPECT_TRUE(QString::fromStdString(TempPartFiles[1]).endsWith(QStringLiteral("/temp2.bin")));
  EXPECT_TRUE(QFileInfo(QFileInfo(QString::fromStdString(TempPartFiles[0])).path()).isDir());
  // The window goes first, while the relative names still lead to its private folder; after the
  // change back they would point elsewhere.
  form_.reset();
  QDir::setCurrent(previous);
}

// Records the steps of the creation handler that wire in other subsystems, with what stood at
// each, so the order of the whole sequence shows.
class RecordingForm : public TBLXF {
 public:
  std::vector<std::string> steps;
  // Record throws at the step of this name, after noting it; left unset, it matches no step and
  // nothing is thrown.
  std::string throwAt;

 protected:
  // The overrides do not call the base class, so the steps' real work is left out and the state
  // they see comes from the rest of the handler. Here the captions stand and the update modes are
  // still missing.
  void FillControlUnitLists() override {
    Record("lists",
           lbl_FW_Detail->text() == "Fw details:" && ImageQuib->isHidden() && cb_Update_Mode->count() == 0);
  }
  // The update modes are in place but nothing has been logged yet, so the welcome line comes after
  // the hook.
  void InstallClientLogHook() override {
    Record("loghook", cb_Update_Mode->currentIndex() == 1 && Log->toPlainText().isEmpty());
  }
  // The products are listed and the part files named, but the width is still the constructor's
  // 668, so the growth to 670 comes after this step.
  void SetServerEndpoint() override {
    Record("endpoint", lbProducts->count() == 24 && !TempPartFiles[0].empty() && width() == 668);
  }
  // By now the window has its final size, and the connect timer must not run yet; it starts before
  // the next step.
  void FillCountryList() override {
    Record("countries", btOps->isHidden() && width() == 670 && height() == 380 && !tmConnect->isActive());
  }
  void EnterDisconnectedState() override {
    Record("disconnected", tmConnect->isActive() && lConnected->text() == "Disconnected");
  }
  void ConfigureBootLoader() override { Record("bootloader", true); }
  void CheckToolVersion() override { Record("version", textBox_hwversion1->width() == 111); }

 private:
  // Notes the step before throwing, so the list also shows the step that failed. A false condition
  // adds a suffix, and the comparison with the plain names then fails and tells which step ran at
  // the wrong moment.
  void Record(const std::string& step, bool earlierStepsDone) {
    steps.push_back(step + (earlierStepsDone ? "" : " (out of order)"));
    if (step == throwAt) throw std::runtime_error("Error converting '2x' to an integer");
  }
};

TEST_F(WindowTest, CreationRunsItsStepsInOrder) {
  RecordingForm form;
  form.DoCreate();
  // One comparison covers both things: the sequence of the names and, since none carries the
  // suffix, the state found at each step.
  EXPECT_EQ(form.steps, (std::vector<std::string>{"lists", "loghook", "endpoint", "countries", "disconnected",
                                                  "bootloader", "version"}));
  EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(WindowTest, ExceptionInCreationEndsItThereAndIsShown) {
  RecordingForm form;
  form.throwAt = "lists";
  // DoCreate does not pass the exception on; it turns it into a message dialog with the
  // exception's own text.
  form.DoCreate();
  EXPECT_EQ(form.steps, std::vector<std::string>{"lists"});
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].kind, platform::dialogs::ScriptedDialogs::Kind::Message);
  EXPECT_EQ(dialogs_.asked()[0].text, "Error converting '2x' to an integer");
  // The window opens with what was done: captions yes, later steps no.
  EXPECT_EQ(FormInstance, &form);
  EXPECT_EQ(form.btConnect->text(), QStringLiteral("Reconnect"));
  // The update modes are filled in after the lists step, so the throw leaves the box empty.
  EXPECT_EQ(form.cb_Update_Mode->count(), 0);
  EXPECT_TRUE(form.Log->toPlainText().isEmpty());
}

// The version check is the last step, so a throw there takes away nothing that creation set up
// before it: the timer runs and the 24 products are listed.
TEST_F(WindowTest, ExceptionInTheVersionCheckLeavesAWorkingWindow) {
  RecordingForm form;
  form.throwAt = "version";
  form.DoCreate();
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_TRUE(form.tmConnect->isActive());
  EXPECT_EQ(form.lbProducts->count(), 24);
}

}  // namespace
