// Headless message boxes: their line, the default-button table, the log sink,
// scripted answers and what a script catches; beeps and the wait cursor.
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/scripted_message_boxes.h"

namespace {

using ui::Button;

// Exercises the message boxes without a display by reading what they leave behind: captured
// standard error, lines given to a log sink, and the returned button. Boxes shown with no script
// answer with their default button, while a ScriptedMessageBoxes object takes over the answers for
// as long as it lives and turns mismatches into test failures. Sink, script, beep counts and wait
// cursor outlast a single call, so the tests undo what they set or compare with counts read at the
// start.
TEST(MessageBox, HeadlessLineGoesToStandardErrorAndTheLogSink) {
  std::vector<std::string> logged;
  ui::SetMessageBoxLogSink([&](std::string_view line) { logged.emplace_back(line); });
  testing::internal::CaptureStderr();
  ui::AfxMessageBox("Can't open file /tmp/x.qvl");
  ui::AfxMessageBox(IDS_TOO_MUCH_TEXT, ui::MbIconWarning);
  std::string err = testing::internal::GetCapturedStderr();
  // The sink refers to the local vector, so it must be gone before the test returns. The box after
  // it shows that nothing more is recorded, as the vector still has two lines.
  ui::SetMessageBoxLogSink(nullptr);
  ui::AfxMessageBox("after the log closed");

  EXPECT_EQ(err, "[message box] Can't open file /tmp/x.qvl\n[message box] Too much text!\n");
  EXPECT_EQ(logged, (std::vector<std::string>{"[message box] Can't open file /tmp/x.qvl\n",
                                              "[message box] Too much text!\n"}));
}

TEST(MessageBox, MultiLineTextIsWrittenAsItIs) {
  testing::internal::CaptureStderr();
  ui::AfxMessageBox(IDS_RECOMPILE_LOSES_RUNS, ui::MbYesNoCancel);
  // The expected text is loaded by the same id, so rewording the resource does not break the test.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[message box] " + ui::LoadString(IDS_RECOMPILE_LOSES_RUNS) + "\n");
}

TEST(MessageBox, UnattendedAnswerIsTheDefaultButton) {
  struct Case {
    ui::MessageBoxStyle style;
    // Expected buttons in order. MbDefButton2 picks index 1 and MbDefButton3 index 2; an index
    // past the end falls back to the first, so MbRetryCancel with MbDefButton3 answers Retry.
    std::vector<Button> buttons;
    Button answer;
  };
  const Case cases[] = {
      {ui::MbOk, {Button::Ok}, Button::Ok},
      {ui::MbOk | ui::MbDefButton2, {Button::Ok}, Button::Ok},  // no second button
      {ui::MbOkCancel, {Button::Ok, Button::Cancel}, Button::Ok},
      {ui::MbOkCancel | ui::MbDefButton2, {Button::Ok, Button::Cancel}, Button::Cancel},
      {ui::MbYesNo | ui::MbIconQuestion, {Button::Yes, Button::No}, Button::Yes},
      {ui::MbYesNo | ui::MbDefButton2, {Button::Yes, Button::No}, Button::No},
      {ui::MbYesNoCancel, {Button::Yes, Button::No, Button::Cancel}, Button::Yes},
      {ui::MbYesNoCancel | ui::MbDefButton2, {Button::Yes, Button::No, Button::Cancel}, Button::No},
      {ui::MbYesNoCancel | ui::MbDefButton3, {Button::Yes, Button::No, Button::Cancel}, Button::Cancel},
      {ui::MbRetryCancel | ui::MbIconError, {Button::Retry, Button::Cancel}, Button::Retry},
      {ui::MbRetryCancel | ui::MbDefButton3, {Button::Retry, Button::Cancel}, Button::Retry},
      {ui::MbAbortRetryIgnore | ui::MbDefButton3, {Button::Abort, Button::Retry, Button::Ignore},
       Button::Ignore},
  };
  // One capture spans the whole loop, and its text is thrown away because only the answers matter
  // here.
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    // Adds the style's number to a failure message, since the cases share the same three checks.
    SCOPED_TRACE(static_cast<unsigned>(c.style));
    EXPECT_EQ(ui::ButtonsOf(c.style), c.buttons);
    EXPECT_EQ(ui::DefaultButtonOf(c.style), c.answer);
    EXPECT_EQ(ui::AfxMessageBox("question", c.style), c.answer);
  }
  testing::internal::GetCapturedStderr();
}

TEST(ScriptedMessageBoxes, AnswersEachExpectedTextInOrder) {
  test_support::ScriptedMessageBoxes boxes;
  // Expectations are matched by text, and order counts among equal texts: "Too much text!" is
  // queued second but shown first, while the two "discarded" boxes get Cancel and then Ok.
  boxes.Expect("All runs in a will be discarded.", Button::Cancel);
  boxes.Expect("Too much text!", Button::Ok);
  boxes.Expect("All runs in a will be discarded.", Button::Ok);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui::AfxMessageBox("Too much text!"), Button::Ok);
  EXPECT_EQ(ui::AfxMessageBox("All runs in a will be discarded.", ui::MbOkCancel), Button::Cancel);
  EXPECT_EQ(ui::AfxMessageBox("All runs in a will be discarded.", ui::MbOkCancel), Button::Ok);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(boxes.Pending(), 0u);
  ASSERT_EQ(boxes.Shown().size(), 3u);
  // Shown() follows the order of the calls, not of the expectations, so index 1 is the first
  // "discarded" box.
  EXPECT_EQ(boxes.Shown()[1].style, ui::MbOkCancel);
  // Scripted boxes still write their line.
  EXPECT_NE(err.find("[message box] Too much text!\n"), std::string::npos);
}

TEST(ScriptedMessageBoxes, UnexpectedBoxFailsTheTest) {
  // The macro wants exactly one non-fatal failure containing the given text. The inner EXPECT_EQ
  // must therefore hold, or a second failure would spoil the count.
  EXPECT_NONFATAL_FAILURE(
      {
        test_support::ScriptedMessageBoxes boxes;
        testing::internal::CaptureStderr();
        Button answer = ui::AfxMessageBox("surprise", ui::MbYesNo | ui::MbDefButton2);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, Button::No);  // the default button all the same
      },
      "unexpected message box: \"surprise\"");
}

TEST(ScriptedMessageBoxes, UnconsumedExpectationFailsTheTest) {
  // The failure comes when boxes is destroyed, so the object has to live and die inside the
  // macro's block.
  EXPECT_NONFATAL_FAILURE(
      {
        test_support::ScriptedMessageBoxes boxes;
        boxes.Expect("never shown", Button::Ok);
      },
      "expected message box not shown: \"never shown\"");
}

TEST(ScriptedMessageBoxes, AnswerTheBoxDoesNotOfferFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        test_support::ScriptedMessageBoxes boxes;
        boxes.Expect("Too much text!", Button::Yes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ui::AfxMessageBox(IDS_TOO_MUCH_TEXT), Button::Ok);
        testing::internal::GetCapturedStderr();
      },
      "has no Yes button");
}

TEST(ScriptedMessageBoxes, PreviousHandlerIsRestored) {
  {
    test_support::ScriptedMessageBoxes outer;
    outer.Expect("outer", Button::Cancel);
    {
      // The inner script hides the outer one until the end of its block. The "outer" box after
      // that block can get Cancel only if the inner destructor put the outer handler back.
      test_support::ScriptedMessageBoxes inner;
      inner.Expect("inner", Button::No);
      // This capture is closed after the inner block, so it covers the "outer" box too; Google
      // Test allows one capture of the stream at a time.
      testing::internal::CaptureStderr();
      EXPECT_EQ(ui::AfxMessageBox("inner", ui::MbYesNo), Button::No);
    }
    EXPECT_EQ(ui::AfxMessageBox("outer", ui::MbOkCancel), Button::Cancel);
    testing::internal::GetCapturedStderr();
  }
  testing::internal::CaptureStderr();
  // With both scripts gone, an unknown text raises no failure and gets the default button, here
  // the second.
  EXPECT_EQ(ui::AfxMessageBox("unscripted", ui::MbOkCancel | ui::MbDefButton2), Button::Cancel);
  testing::internal::GetCapturedStderr();
}

TEST(Feedback, BeepsAreCountedByKind) {
  // The counts run on from earlier tests in the same process, so the checks compare differences.
  int total = ui::BeepCount();
  int plain = ui::BeepCount(ui::MbOk);
  int warning = ui::BeepCount(ui::MbIconWarning);
  // Without an argument the beep counts as MbOk, so plain rises by 1, warning by 2 and the total
  // by 3.
  ui::MessageBeep();
  ui::MessageBeep(ui::MbIconWarning);
  ui::MessageBeep(ui::MbIconWarning);
  EXPECT_EQ(ui::BeepCount(), total + 3);
  EXPECT_EQ(ui::BeepCount(ui::MbOk), plain + 1);
  EXPECT_EQ(ui::BeepCount(ui::MbIconWarning), warning + 2);
}

TEST(Feedback, WaitCursorNestsAndCountsShows) {
  int shows = ui::WaitCursorShowCount();
  EXPECT_FALSE(ui::IsWaitCursorShown());
  {
    ui::WaitCursor outer;
    ui::WaitCursor inner;
    EXPECT_EQ(ui::WaitCursorDepth(), 2);
  }
  EXPECT_FALSE(ui::IsWaitCursorShown());
  ui::EndWaitCursor();  // unbalanced end is ignored
  EXPECT_EQ(ui::WaitCursorDepth(), 0);
  ui::BeginWaitCursor();
  EXPECT_TRUE(ui::IsWaitCursorShown());
  ui::EndWaitCursor();
  // The nested pair counts as one show, because the cursor was already up for the inner one; the
  // later BeginWaitCursor is the second.
  EXPECT_EQ(ui::WaitCursorShowCount(), shows + 2);
}

}  // namespace
