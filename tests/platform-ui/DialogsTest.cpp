/*
 * Checks how filter pairs become Qt filters, how ScriptedDialogs answers and records questions,
 * and how the current dialogs behave with and without an object set. The scripted dialogs get
 * their answers before the code asks, and the test reads the record afterwards. SetCurrent holds
 * state shared by the whole process, so a test that sets it has to reset it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/ScriptedDialogs.h"

namespace platform::dialogs {
namespace {

// In pairs, descriptions and patterns alternate with | between them; qt is the expected text, with
// ;; between its filters.
struct FilterCase {
  const char* pairs;
  const char* qt;
};

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, PairsBecomeQtFilters) {
  EXPECT_EQ(QtFilterFromPairs(GetParam().pairs), GetParam().qt);
}

// A description that already shows its pattern stays as it is, while "Settings" gets " (*.nfs)"
// added. Semicolons between patterns become spaces, and a description without a pattern gives
// nothing.
INSTANTIATE_TEST_SUITE_P(Filters, FilterTest,
                         ::testing::Values(FilterCase{"Log (*.log)|*.log|All files (*.*)|*.*",
                                                      "Log (*.log);;All files (*.*)"},
                                           FilterCase{"Hex files (*.hex)|*.hex|All files (*.*)|*.*",
                                                      "Hex files (*.hex);;All files (*.*)"},
                                           FilterCase{"Settings|*.nfs", "Settings (*.nfs)"},
                                           FilterCase{"Pictures|*.png;*.jpg", "Pictures (*.png *.jpg)"},
                                           FilterCase{"", ""}, FilterCase{"Lonely description", ""}),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                           // The letters and digits of the input, or "Empty".
                           std::string name;
                           // "Settings|*.nfs" gives the name Settingsnfs. Inputs that differ only
                           // in punctuation would collide, and googletest needs unique names.
                           for (const char* c = info.param.pairs; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name.empty() ? std::string("Empty") : name;
                         });

TEST(ScriptedDialogsTest, AnswersInOrderAndRecordsWhatWasAsked) {
  ScriptedDialogs dialogs;
  dialogs.AnswerYesNo(true);
  dialogs.AnswerFile("/tmp/x.hex");
  dialogs.AnswerFileCancel();
  EXPECT_TRUE(dialogs.AskYesNo("Device detected", "Change?", Icon::Information));
  // The file answers are still waiting here, yet the question gets a no: answers are queued by
  // kind of dialog.
  EXPECT_FALSE(dialogs.AskYesNo("Again", "No answer left", Icon::Question));
  std::string name = "start";
  EXPECT_TRUE(dialogs.OpenFile("Hex|*.hex", name));
  EXPECT_EQ(name, "/tmp/x.hex");
  EXPECT_FALSE(dialogs.SaveFile("Log|*.log", true, name));
  EXPECT_EQ(name, "/tmp/x.hex") << "a cancelled dialog leaves the name";
  dialogs.ShowMessage("Title", "Text", Icon::Error);

  const auto& asked = dialogs.asked();
  // Two questions, two file dialogs and a message; the unanswered and the cancelled ones are
  // recorded too.
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].caption, "Device detected");
  EXPECT_EQ(asked[0].icon, Icon::Information);
  EXPECT_EQ(asked[2].kind, ScriptedDialogs::Kind::Open);
  EXPECT_EQ(asked[2].filter, "Hex|*.hex");
  EXPECT_EQ(asked[2].fileName, "start") << "the name the dialog was opened with";
  EXPECT_EQ(asked[3].kind, ScriptedDialogs::Kind::Save);
  EXPECT_TRUE(asked[3].promptOverwrite);
  EXPECT_EQ(asked[3].fileName, "/tmp/x.hex");
  EXPECT_EQ(asked[4].kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(asked[4].text, "Text");
}

TEST(CurrentDialogsTest, WithoutDialogsEveryQuestionIsDeclined) {
  SetCurrent(nullptr);
  std::string name = "kept";
  EXPECT_FALSE(Current().AskYesNo("c", "t", Icon::Question));
  EXPECT_FALSE(Current().OpenFile("", name));
  EXPECT_FALSE(Current().SaveFile("", false, name));
  EXPECT_EQ(name, "kept");

  ScriptedDialogs scripted;
  SetCurrent(&scripted);
  Current().ShowMessage("c", "t", Icon::None);
  EXPECT_EQ(scripted.asked().size(), 1u);
  // scripted is a local object, so the shared pointer to it must be cleared before it goes out of
  // scope.
  SetCurrent(nullptr);
}

}  // namespace
}  // namespace platform::dialogs
