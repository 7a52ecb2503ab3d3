// Bad dialog input: InputError's report, GetEditDouble's errors and spans,
// and ReadNumber's messages, each leaving the offending text selected in the
// focused control.
#include "desktop/document/common/input_error.h"

#include <gtest/gtest.h>

#include "platform/ui/controls/edit_ctrl.h"
#include "tests/support/platform/scripted_message_boxes.h"

namespace {

// Numbers are read here from an edit control inside a dialog, while a second control holds the
// focus at the start, so that a moved focus shows that an error was reported. GetEditDouble throws
// an InputError carrying the message, the control and the span, and report() turns that into a
// selection, a focus change and a message box. ReadNumber returns a bool instead and reports only
// when its last argument is true. Expected boxes are queued before the call that shows them.
struct EditFixture : ::testing::Test {
    EditFixture() {
        dialog.Create(nullptr, "dialog", ui::kWsPopup | ui::kWsVisible, {0, 0, 300, 200});
        edit.Create(&dialog, "", ui::kWsChild | ui::kWsVisible, {10, 10, 110, 30}, 1010);
        other.Create(&dialog, "", ui::kWsChild | ui::kWsVisible, {10, 40, 110, 60}, 1011);
        other.SetFocus();
    }
    // Runs before the members are destroyed, so the dialog closes while both child control objects
    // still exist.
    ~EditFixture() override { dialog.DestroyWindow(); }

    void ExpectSelected(int start, int end) {
        // -1 is no valid position, so a GetSel that wrote nothing could not pass for a selection
        // at 0.
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(s, start);
        EXPECT_EQ(e, end);
        EXPECT_EQ(ui::Window::GetFocus(), &edit);
        EXPECT_GT(edit.GetScrollCaretCount(), 0);
    }

    ui::Window dialog;
    ui::EditCtrl edit;
    ui::EditCtrl other;
};

// Hands the thrown error back by value so that a test can inspect it or call report() on it. If
// nothing is thrown, the test is marked as failed and an empty error without a control is
// returned.
InputError ErrorOf(ui::EditCtrl& edit) {
    try {
        GetEditDouble(edit);
    } catch (const InputError& e) {
        return e;
    }
    ADD_FAILURE() << "no InputError for " << edit.GetWindowText();
    return InputError("", nullptr);
}

TEST_F(EditFixture, GetEditDoubleReadsAnExpression) {
    edit.SetWindowText("2*(3+4)");
    EXPECT_EQ(GetEditDouble(edit), 14.0);
}

TEST_F(EditFixture, GetEditDoubleErrorsCarryTheirSpans) {
    // 1e200*1e200 parses well but exceeds the largest double, about 1.8e308, and becomes infinite.
    // No single token is to blame, so the span is the whole text.
    const struct {
        const char* text;
        const char* message;  // null: the engine's own text
        int start;
        int length;
    } cases[] = {
        {"1+2 3", "extra characters at end of expression", 4, 1},
        {"1e200*1e200", "value is not finite", 0, kWholeText},
        {"exp(1000)", "value is not finite", 0, kWholeText},
        {"x+1", nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        edit.SetWindowText(c.text);
        InputError e = ErrorOf(edit);
        if (c.message) {
            EXPECT_EQ(e.message, c.message);
        }
        EXPECT_FALSE(e.message.empty());
        // The error was copied out of the catch block, so what() must still match the message in a
        // copy.
        EXPECT_STREQ(e.what(), e.message.c_str());
        EXPECT_EQ(e.control, &edit);
        EXPECT_EQ(e.start, c.start);
        EXPECT_EQ(e.length, c.length);
    }
}

TEST_F(EditFixture, ReportSelectsTheSpanFocusesAndShowsTheMessage) {
    test_support::ScriptedMessageBoxes boxes;
    boxes.Expect("extra characters at end of expression", ui::Button::Ok);
    edit.SetWindowText("1+2 3");
    ErrorOf(edit).report();
    // Start 4 and length 1 become the selection 4 to 5, whose end is exclusive.
    ExpectSelected(4, 5);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].style & ui::MbButtonsMask, ui::MbOk);
}

TEST_F(EditFixture, ReportOfTheWholeTextAndOfAStartBeyondIt) {
    test_support::ScriptedMessageBoxes boxes;
    boxes.Expect("whole", ui::Button::Ok);
    boxes.Expect("beyond", ui::Button::Ok);
    edit.SetWindowText("abcdef");
    InputError("whole", &edit).report();
    ExpectSelected(0, 6);
    InputError("beyond", &edit, 40, 3).report();
    // A start of 40 is cut back to the text's length, 6, which leaves an empty selection at the
    // end.
    ExpectSelected(6, 6);
}

TEST_F(EditFixture, ReadNumberReportsInvalidAndNonFiniteExpressions) {
    const struct {
        const char* text;
        bool ok;
        const char* message;
    } cases[] = {
        {"2*(3+4)", true, nullptr},
        {"x+1", false, "Invalid expression."},  // no model: symbols fail
        {"1+2 3", false, "Invalid expression."},
        {"1e200*1e200", false, "Expression is not finite."},
        {"-exp(1000)", false, "Expression is not finite."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::ScriptedMessageBoxes boxes;
        if (c.message) boxes.Expect(c.message, ui::Button::Ok);
        // A failing case moves the focus to edit, so it is put back before each one.
        other.SetFocus();
        edit.SetWindowText(c.text);
        double value = 0;
        EXPECT_EQ(ReadNumber(edit, value, true), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, 14.0);
            EXPECT_EQ(ui::Window::GetFocus(), &other);
        } else {
            // ReadNumber selects the whole text even where the error has a narrower span: "1+2 3"
            // gives 0 to 5 here, not 4 to 5.
            ExpectSelected(0, int(std::string(c.text).size()));
        }
    }
}

TEST_F(EditFixture, ReadNumberWithoutReportingShowsNothing) {
    test_support::ScriptedMessageBoxes boxes;
    edit.SetWindowText("x+1");
    double value = 0;
    EXPECT_FALSE(ReadNumber(edit, value, false));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(ui::Window::GetFocus(), &other);
}

}  // namespace
