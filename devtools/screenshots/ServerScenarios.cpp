// Scenarios of the server in the window: the file browser open on the demo box's folder, the
// registration panel of a box the server does not know, and the window of a blocked box.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

#include "app/TBLXF.h"
#include "devtools/screenshots/Scenario.h"
#include "platform/widgets/OverlayPanel.h"

namespace screenshots {
namespace {

bool Fail(const char* why) {
  std::fprintf(stderr, "boxtool-screenshots: %s\n", why);
  return false;
}

// Waits until the box is shown and its read (with the authentication inside it) has ended.
bool BoxRead(ScenarioContext& c) {
  TBLXF& w = c.Window;
  return c.WaitFor([&] { return !w.textBox_PID1->text().isEmpty(); }, 15000) &&
         c.WaitFor([&] { return !w.IsDeviceBusy(); }, 15000);
}

bool Choose(TBLXF& w, const char* name) {
  const QList<QTreeWidgetItem*> found = w.lvListFW->findItems(QString::fromLatin1(name), Qt::MatchExactly);
  if (found.size() != 1) return false;
  w.lvListFW->setCurrentItem(found.first());
  return true;
}

const RegisterScenario kBrowser{{
    "file-browser",
    "the server's file browser open on the demo box's folder, its newest package selected",
    "demo",
    4711,
    [](ScenarioContext& c) {
      TBLXF& w = c.Window;
      if (!BoxRead(c)) return Fail("the demo box was not read");
      if (!c.WaitFor([&] { return w.btUpdate->isEnabled(); }, 5000))
        return Fail("the box was not authenticated");
      QTest::mouseClick(w.btUpdate, Qt::LeftButton);
      if (w.pFirmUpdate->isHidden() || !Choose(w, "NF04"))
        return Fail("the browser did not open on the root");
      QTest::mouseClick(w.btSelectFirmware, Qt::LeftButton);
      if (!Choose(w, "NF04_firmware_1.0.0.hex")) return Fail("the box's folder lists no package");
      return true;
    },
    nullptr,
}};

const RegisterScenario kRegistration{{
    "registration",
    "the registration panel of a box the server does not know, partly filled in",
    "demo",
    4712,
    [](ScenarioContext& c) {
      TBLXF& w = c.Window;
      if (!BoxRead(c)) return Fail("the box was not read");
      if (!c.WaitFor([&] { return !w.pReg->isHidden(); }, 5000))
        return Fail("the registration panel did not open");
      QTest::keyClicks(w.edRegName, "New Owner");
      QTest::keyClicks(w.edRegeMail, "new.owner@example.com");
      QTest::keyClicks(w.edRegPassword, "secret");
      w.cbCountries->setCurrentIndex(w.cbCountries->findText(QStringLiteral("Spain")));
      return true;
    },
    nullptr,
}};

const RegisterScenario kBlocked{{
    "blocked-box",
    "the window of a box the server has blacklisted",
    "demo",
    666,
    [](ScenarioContext& c) { return BoxRead(c) || Fail("the box was not read"); },
    nullptr,
}};

}  // namespace
}  // namespace screenshots
