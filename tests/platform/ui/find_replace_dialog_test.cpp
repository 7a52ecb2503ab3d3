// The Find and Replace dialog: requests reach the owner with the record,
// a Find dialog offers no replacing, closing tells the owner and frees it.
#include "platform/ui/find_replace_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/message_loop.h"

namespace {

// Stands in for the window that a Find and Replace dialog reports to. The dialog sends its owner
// one registered message for each request; Owner catches it in DefWindowProc, copies the record
// into heard and leaves other messages to the base class. The test presses buttons and then
// compares the records in order. A dialog is made with new and frees itself on closing, so its
// pointer must not be used after that.
class Owner : public ui::Window {
public:
    std::vector<ui::FindReplaceRecord> heard;

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t w, int64_t l) override {
        if (msg != ui::FindReplaceDialog::NotifyMessage()) return Window::DefWindowProc(msg, w, l);
        heard.push_back(ui::FindReplaceDialog::RecordOf(l));
        return 0;
    }
};

TEST(FindReplaceDialog, RequestsReachTheOwnerAndClosingFreesTheDialog) {
    EXPECT_EQ(ui::FindReplaceDialog::NotifyMessage(), ui::RegisterWindowMessage("commdlg_FindReplace"));
    // Registered messages get numbers from 0xC000 up.
    EXPECT_GE(ui::FindReplaceDialog::NotifyMessage(), 0xC000u);
    Owner owner;
    owner.Create(nullptr, "", 0, {});
    auto* replace = new ui::FindReplaceDialog;
    ASSERT_TRUE(replace->Create(false, "x", "y", ui::kFrMatchCase | ui::kFrHideUpDown, &owner));
    EXPECT_TRUE(replace->IsWindowVisible());
    replace->SetFindWhat("alpha");
    replace->PressReplaceAll();
    replace->SetWholeWord(true);
    replace->PressFindNext();
    // Taken before Close, because the dialog can no longer be asked afterwards.
    const ui::Handle h = replace->GetSafeHwnd();
    replace->Close();
    EXPECT_FALSE(ui::Window::IsWindow(h));
    ASSERT_EQ(owner.heard.size(), 3u);
    // The whole-word bit is in the mask to show that it is still clear: it was set only after this
    // request.
    EXPECT_EQ(owner.heard[0].flags & (ui::kFrReplaceAll | ui::kFrMatchCase | ui::kFrWholeWord),
              ui::kFrReplaceAll | ui::kFrMatchCase);
    EXPECT_EQ(owner.heard[0].findWhat, "alpha");
    EXPECT_EQ(owner.heard[0].replaceWith, "y");
    EXPECT_TRUE(owner.heard[1].flags & ui::kFrWholeWord);
    EXPECT_TRUE(owner.heard[1].flags & ui::kFrFindNext);
    EXPECT_FALSE(owner.heard[1].flags & ui::kFrReplaceAll);
    EXPECT_TRUE(owner.heard[2].flags & ui::kFrDialogTerm);

    auto* find = new ui::FindReplaceDialog;
    find->Create(true, "b", "ignored", 0, &owner);
    find->PressReplace();  // a Find dialog has no Replace button
    EXPECT_EQ(owner.heard.size(), 3u);
    // The replacement text passed to Create is dropped for a Find dialog.
    EXPECT_EQ(find->GetRecord().replaceWith, "");
    find->SendMessage(ui::kMsgClose);
    // The fourth record is the closing notice.
    EXPECT_EQ(owner.heard.size(), 4u);
}

}  // namespace
