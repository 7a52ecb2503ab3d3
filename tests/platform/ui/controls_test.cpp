// Buttons, edits, owner-drawn statics and tool bars: what a user's action
// changes and which notifications it sends, synchronously.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/recording_dc.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/edit_ctrl.h"
#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/controls/static_ctrl.h"
#include "platform/ui/controls/tool_bar_ctrl.h"

namespace {

using ui::ButtonCtrl;
using ui::EditCtrl;

// Drives controls the way a user would and compares what their parent hears. SetUp creates a Host
// window, the parent of the controls in these tests, which logs each command as an id and code
// pair and each request to draw a static by its id. Notifications arrive before the call that
// caused them returns, so a test can act and compare at once without pumping messages. The log
// grows through a whole test, so later checks look at the full list, its size or its last entry.
struct Note {
    uint32_t id;
    uint32_t code;
    bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};

class Host : public ui::Window {
public:
    std::vector<Note> notes;
    std::vector<uint32_t> drawn;
    bool OnCommand(uint32_t id, uint32_t code) override {
        notes.push_back({id, code});
        return true;
    }
    void OnDrawItem(uint32_t id, ui::DrawItemInfo& info) override {
        // Draw requests from other kinds of control are ignored, so drawn holds statics only.
        if (info.ctlType == ui::kOdtStatic) drawn.push_back(id);
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { host.Create(nullptr, "", 0, {0, 0, 300, 300}); }
    // A fixture is built anew for each test, so both logs start empty. Controls local to a test
    // are destroyed before their parent.
    Host host;
};

TEST_F(ControlsTest, AutomaticChecksToggleAndRadioGroupsAreExclusive) {
    ButtonCtrl check, r1, r2, r3, other;
    check.Create(&host, "&Grid", ui::kWsChild | ui::kBsAutoCheckBox, {}, 10);
    // kWsGroup starts a group that runs up to the next control with that style: r1, r2 and r3 are
    // one group, and other starts a second.
    r1.Create(&host, "a", ui::kWsChild | ui::kWsGroup | ui::kBsAutoRadioButton, {}, 11);
    r2.Create(&host, "b", ui::kWsChild | ui::kBsAutoRadioButton, {}, 12);
    r3.Create(&host, "c", ui::kWsChild | ui::kBsAutoRadioButton, {}, 13);
    other.Create(&host, "d", ui::kWsChild | ui::kWsGroup | ui::kBsAutoRadioButton, {}, 14);
    other.SetCheck(ui::kBstChecked);
    check.Click();
    EXPECT_EQ(check.GetCheck(), ui::kBstChecked);
    check.Click();
    EXPECT_EQ(check.GetCheck(), ui::kBstUnchecked);
    r1.SetCheck(ui::kBstChecked);
    r3.Click();
    EXPECT_EQ(r1.GetCheck(), 0);
    EXPECT_EQ(r3.GetCheck(), 1);
    EXPECT_EQ(other.GetCheck(), 1);  // another group
    // One note for each click. The checks set by SetCheck on r1 and other left none.
    EXPECT_EQ(host.notes, (std::vector<Note>{{10, 0}, {10, 0}, {13, 0}}));
    EXPECT_EQ(ui::Window::GetFocus(), &r3);
    r2.EnableWindow(false);
    // A disabled button ignores the click: its check stays clear and no fourth note is sent.
    r2.Click();
    EXPECT_EQ(r2.GetCheck(), 0);
    EXPECT_EQ(host.notes.size(), 3u);
}

TEST_F(ControlsTest, EditTypingSelectionReadOnlyAndUndo) {
    EditCtrl edit;
    edit.Create(&host, "", ui::kWsChild, {}, 20);
    edit.SetWindowText("a*b");
    // Unlike SetCheck on a button, setting an edit's text from code does notify the parent.
    EXPECT_EQ(host.notes, (std::vector<Note>{{20, ui::kEnChange}}));
    // The selection from 1 to 2 holds the "*", so typing replaces it, and the caret ends at 1 + 2
    // = 3.
    edit.SetSel(1, 2);
    edit.TypeText("+-");
    EXPECT_EQ(edit.GetWindowText(), "a+-b");
    int s, e;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 3);
    edit.PressKey(ui::kKeyBack);  // the back-space key types a character
    // The two calls together remove one character, the "-" before the caret at 3.
    edit.TypeText("\b");
    EXPECT_EQ(edit.GetWindowText(), "a+b");
    EXPECT_TRUE(edit.Undo());
    EXPECT_EQ(edit.GetWindowText(), "a+-b");
    edit.SetReadOnly();
    edit.TypeText("zz");
    edit.PressKey(ui::kKeyDelete);
    EXPECT_EQ(edit.GetWindowText(), "a+-b");
    // An end of -1 means the end of the text, which is 4 characters long here.
    edit.SetSel(0, -1);
    edit.GetSel(s, e);
    EXPECT_EQ(e, 4);
    edit.SetReadOnly(false);
    // The limit counts the whole text: 4 characters are there and 5 are allowed, so only the "x"
    // of "xyz" goes in.
    edit.SetLimitText(5);
    edit.SetSel(4, 4);
    edit.ReplaceSel("xyz");
    EXPECT_EQ(edit.GetWindowText(), "a+-bx");
    EXPECT_EQ(host.notes.back(), (Note{20, ui::kEnChange}));
}

TEST_F(ControlsTest, KeyHooksSeeEveryTypedCharacterBeforeTheEdit) {
    // A filter that refuses letters and passes everything else on.
    struct DigitsOnly : EditCtrl {
        void OnChar(uint32_t ch, uint32_t) override {
            // Default() passes the current character on to the edit's own handling. Without that
            // call the character is dropped, so "1a2-b" leaves "12-".
            if (ch < 'a' || ch > 'z') Default();
            else refused += static_cast<char>(ch);
        }
        std::string refused;
    } edit;
    edit.Create(&host, "", ui::kWsChild, {}, 21);
    edit.TypeText("1a2-b");
    EXPECT_EQ(edit.GetWindowText(), "12-");
    EXPECT_EQ(edit.refused, "ab");
}

TEST_F(ControlsTest, OwnerDrawnStaticAsksItsParentToDraw) {
    gfx::RecordingDc dc;
    ui::StaticCtrl plain, sample;
    plain.Create(&host, "text", ui::kWsChild, {}, 30);
    sample.Create(&host, "", ui::kWsChild | ui::kSsOwnerDraw, {0, 0, 50, 20}, 1087);
    plain.Paint(dc);
    sample.Invalidate();
    sample.Paint(dc);
    // The plain static was painted as well but draws its own text, so it asks for nothing.
    EXPECT_EQ(host.drawn, (std::vector<uint32_t>{1087}));
    // Painting cleared the area that Invalidate had marked.
    EXPECT_FALSE(sample.GetUpdateRect());
}

TEST_F(ControlsTest, ToolBarChecksButtonsAndPassesTheKeyFlagsOfAClick) {
    // Remembers the key state of the last click, as graph windows need.
    struct FlagBar : ui::ToolBarCtrl {
        void OnLButtonUp(uint32_t flags, ui::Point) override {
            lastFlags = flags;
            // The override stands in front of the bar's own handling, so the click has to be
            // passed on.
            Default();
        }
        uint32_t lastFlags = 0;
    } bar;
    bar.Create(&host, "", ui::kWsChild | ui::kTbstyleToolTips, {}, 0);
    EXPECT_EQ(bar.AddBitmap(3, 174), 0);
    bar.AddButtons({{0, 117, ui::kTbstateEnabled, ui::kTbstyleCheck},
                    {0, 0, 0, ui::kTbstyleSep},
                    {1, 118, ui::kTbstateEnabled, ui::kTbstyleCheck},
                    {2, 119, 0, ui::kTbstyleButton}});
    // Three buttons of 23 and a separator of 8 make a width of 77.
    EXPECT_EQ(bar.GetBarSize(), (ui::Size{23 * 3 + 8, 22}));
    EXPECT_EQ(bar.GetWindowRect(), (ui::Rect{0, 0, 23 * 3 + 8, 22}));  // sized to its buttons
    bar.ClickButton(117, ui::kMkControl);
    EXPECT_TRUE(bar.IsButtonChecked(117));
    EXPECT_EQ(bar.lastFlags, static_cast<uint32_t>(ui::kMkControl));
    bar.ClickButton(117);
    EXPECT_FALSE(bar.IsButtonChecked(117));
    EXPECT_EQ(bar.lastFlags, 0u);
    bar.ClickButton(119);  // disabled: no command
    // Checking from code sends no command, so the notes below hold only the two clicks on 117.
    bar.CheckButton(118);
    EXPECT_TRUE(bar.IsButtonChecked(118));
    EXPECT_EQ(host.notes, (std::vector<Note>{{117, 0}, {117, 0}}));
    ui::Rect r;
    ASSERT_TRUE(bar.GetItemRect(2, r));
    // The separator counts as an item: item 2 starts at 23 + 8 = 31 and ends at 31 + 23 = 54.
    EXPECT_EQ(r, (ui::Rect{31, 0, 54, 22}));
}

}  // namespace
