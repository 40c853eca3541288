#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>
#include <memory>
#include <string>

#include "serverclient/stDeviceInfo.h"
#include "settings/FieldText.h"
#include "settings/panels/SettingsEditor.h"
#include "tests/settings/panels/FakePanelHost.h"

// A settings editor of its own per test on a fake window, with the control-unit lists filled as at
// the window's start, and a record of its own.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_ = std::make_unique<SettingsEditor>(
        host_, device_, host_.frames[SettingsOverlay::Settings], host_.frames[SettingsOverlay::Parameters],
        host_.frames[SettingsOverlay::Configuration], host_.frames[SettingsOverlay::Comfort]);
    editor_->FillControlUnitLists();
  }

  ClusterSettings& Record() { return device_.ClusterSettings; }
  MainSettingsPanel& Main() { return editor_->Main(); }

  // Opens the editor (no box: on the defaults) and then shows rec as if read from a box.
  void OpenOn(const ClusterSettings& rec) {
    editor_->btEditSettingsClick();
    Record() = rec;
    editor_->SyncSettingsPanel(false);
  }

  QStringList LogLines() const {
    return editor_->Main().LogSettings->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // Gives widget the input focus, as a click into it would.
  static void Focus(QWidget* widget) {
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
  }

  FakePanelHost host_;
  NivexClient::stDeviceInfo device_;
  std::unique_ptr<SettingsEditor> editor_;
};

inline std::string Text(const QString& s) {
  return s.toStdString();
}
