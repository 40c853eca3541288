#pragma once

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/tables/StaticTables.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "serverclient/ClientState.h"

// A window of its own per test, scripted dialogs, and a temporary folder of its own (TMPDIR).
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setenv("TMPDIR", dir_.path().toLocal8Bit().constData(), 1);
    NivexClient::InitClientModule();
    InitStaticTables();
    InitUnitGlobals();
    LogLevel = 3;
    PanelDragState = kDragAtLoad;
    platform::dialogs::SetCurrent(&dialogs_);
  }

  void TearDown() override {
    form_.reset();
    FreeUnitGlobals();
    platform::dialogs::SetCurrent(nullptr);
    unsetenv("TMPDIR");
  }

  // Builds the window and runs its creation handler.
  TBLXF& Create() {
    form_ = std::make_unique<TBLXF>();
    form_->DoCreate();
    return *form_;
  }

  QString LogText() const { return form_->Log->toPlainText(); }

  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir_;
  platform::dialogs::ScriptedDialogs dialogs_;
  std::unique_ptr<TBLXF> form_;
};
