// Trackbars and up-down controls: ranges and clamped positions, and the
// scroll messages and notifications a user's drags, keys and clicks send.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/slider_ctrl.h"
#include "platform/ui/controls/spin_button_ctrl.h"
#include "platform/ui/scroll_bar.h"

namespace {

// One scroll message as the parent got it.
struct Scroll {
    uint32_t msg;
    uint32_t code;
    // Carries a position with the thumb codes; in these tests it is 0 with the line, page, top and
    // end codes, so the control itself has to be asked.
    int32_t pos;
    bool operator==(const Scroll& o) const { return msg == o.msg && code == o.code && pos == o.pos; }
};

// Plays the parent window: scroll messages are collected in DefWindowProc and up-down proposals in
// OnNotify, whose answer the test picks through refuse.
class Host : public ui::Window {
public:
    std::vector<Scroll> scrolls;
    std::vector<ui::NmUpDown> deltas;
    // The control that sent the latest scroll message, taken from lParam.
    ui::Handle from = 0;
    intptr_t refuse = 0;  // the answer to UDN_DELTAPOS

    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override {
        if (msg == ui::kMsgHScroll || msg == ui::kMsgVScroll) {
            scrolls.push_back({msg, ui::ScrollCodeOf(wParam), ui::ScrollThumbOf(wParam)});
            from = static_cast<ui::Handle>(lParam);
        }
        return 0;
    }
    intptr_t OnNotify(const ui::NotifyHeader& header, int64_t lParam) override {
        // For this code lParam points to an NmUpDown. It is copied, so the tests can read the
        // proposal after the call has returned.
        if (header.code == ui::kUdnDeltaPos) deltas.push_back(*reinterpret_cast<const ui::NmUpDown*>(lParam));
        // Zero lets the up-down control move, and a non-zero value keeps it where it is.
        return refuse;
    }
};

class RangeControlsTest : public ::testing::Test {
protected:
    void SetUp() override { host.Create(nullptr, "", 0, {0, 0, 300, 100}); }
    Host host;
};

constexpr uint32_t H = ui::kMsgHScroll;

TEST_F(RangeControlsTest, ATrackbarClampsItsPositionToItsRange) {
    // The slider is local while its parent belongs to the fixture, so the control is destroyed
    // before the window it reports to.
    ui::SliderCtrl slider;
    slider.Create(&host, "", ui::kWsChild | ui::kTbsBoth | ui::kTbsNoTicks, {0, 0, 100, 20}, 3);
    EXPECT_EQ(slider.GetRangeMin(), 0);
    EXPECT_EQ(slider.GetRangeMax(), 100);
    slider.SetPos(150);
    EXPECT_EQ(slider.GetPos(), 100);
    slider.SetRange(0, 48);
    // The position was 100, and narrowing the range to 0 to 48 pulls it down to 48.
    EXPECT_EQ(slider.GetPos(), 48);  // kept inside the new range
    slider.SetPos(-3);
    EXPECT_EQ(slider.GetPos(), 0);
    // The calls so far did not ask for a redraw; only SetRangeMax with true adds one.
    EXPECT_EQ(slider.RedrawCount(), 0);
    slider.SetRangeMax(10, true);
    EXPECT_EQ(slider.RedrawCount(), 1);
    EXPECT_TRUE(host.scrolls.empty());  // the program's own moves notify nobody
}

TEST_F(RangeControlsTest, ADragReportsEveryMoveAndEndsWithThePositionAndEndTrack) {
    ui::SliderCtrl slider;
    slider.Create(&host, "", ui::kWsChild, {0, 0, 100, 20}, 3);
    slider.SetRange(0, 10);
    // The last point, 12, lies past the range and is tracked as 10. The final 10 is then sent once
    // more as the thumb position, followed by the end of tracking.
    slider.DragThumb({2, 5, 12});
    EXPECT_EQ(host.scrolls, (std::vector<Scroll>{{H, ui::kTbThumbTrack, 2},
                                                 {H, ui::kTbThumbTrack, 5},
                                                 {H, ui::kTbThumbTrack, 10},
                                                 {H, ui::kTbThumbPosition, 10},
                                                 {H, ui::kTbEndTrack, 0}}));
    EXPECT_EQ(host.from, slider.GetSafeHwnd());
    EXPECT_EQ(ui::kTbEndTrack, 8u);
}

TEST_F(RangeControlsTest, KeysMoveTheThumbAndTheirReleaseEndsTheMovement) {
    ui::SliderCtrl slider;
    slider.Create(&host, "", ui::kWsChild | ui::kTbsVert, {0, 0, 20, 100}, 3);
    slider.SetRange(0, 50);
    // Right counts as a line down on a vertical trackbar too; kTbsVert changes the message to
    // kMsgVScroll, not the meaning of the key. Every trackbar key sends its code and then
    // kTbEndTrack, while 'A' sends nothing.
    slider.PressKey(ui::kKeyRight);
    slider.PressKey(ui::kKeyPageDown);
    slider.PressKey(ui::kKeyHome);
    slider.PressKey('A');  // not a trackbar key
    constexpr uint32_t V = ui::kMsgVScroll;
    EXPECT_EQ(host.scrolls, (std::vector<Scroll>{{V, ui::kTbLineDown, 0},
                                                 {V, ui::kTbEndTrack, 0},
                                                 {V, ui::kTbPageDown, 0},
                                                 {V, ui::kTbEndTrack, 0},
                                                 {V, ui::kTbTop, 0},
                                                 {V, ui::kTbEndTrack, 0}}));
    // Home came last and took the thumb back to the lower end, whatever the two moves before it
    // added.
    EXPECT_EQ(slider.GetPos(), 0);
}

TEST_F(RangeControlsTest, ADisabledTrackbarIgnoresTheUser) {
    ui::SliderCtrl slider;
    slider.Create(&host, "", ui::kWsChild, {0, 0, 100, 20}, 3);
    slider.EnableWindow(false);
    slider.DragThumb({4});
    // End would have moved an enabled trackbar to 100, so the 0 below shows that the key had no
    // effect.
    slider.PressKey(ui::kKeyEnd);
    EXPECT_TRUE(host.scrolls.empty());
    EXPECT_EQ(slider.GetPos(), 0);
}

TEST_F(RangeControlsTest, TheDefaultUpDownRangeRunsBackwardsSoTheUpArrowProposesMinusOne) {
    ui::SpinButtonCtrl spin;
    spin.Create(&host, "", ui::kWsChild | ui::kUdsHorz, {0, 0, 30, 15}, 7);
    EXPECT_EQ(spin.GetLower(), 100);
    EXPECT_EQ(spin.GetUpper(), 0);
    spin.SetPos(50);
    // The up arrow steps towards the upper end, which is 0 here, so 50 becomes 49 with a delta of
    // -1. The down arrow then goes from 49 back to 50.
    spin.ClickArrow(true);
    spin.ClickArrow(false);
    ASSERT_EQ(host.deltas.size(), 2u);
    EXPECT_EQ(host.deltas[0].hdr.id, 7u);
    // The proposal holds the position before the change, which is why the second one reads 49.
    EXPECT_EQ(host.deltas[0].pos, 50);
    EXPECT_EQ(host.deltas[0].delta, -1);
    EXPECT_EQ(host.deltas[1].pos, 49);
    EXPECT_EQ(host.deltas[1].delta, 1);
    EXPECT_EQ(host.scrolls, (std::vector<Scroll>{{H, ui::kSbThumbPosition, 49},
                                                 {H, ui::kSbEndScroll, 0},
                                                 {H, ui::kSbThumbPosition, 50},
                                                 {H, ui::kSbEndScroll, 0}}));
}

TEST_F(RangeControlsTest, ARefusedUpDownChangeKeepsThePositionButStillEndsTheMovement) {
    ui::SpinButtonCtrl spin;
    spin.Create(&host, "", ui::kWsChild, {0, 0, 15, 30}, 7);
    spin.SetRange(0, 10);
    spin.SetPos(10);
    host.refuse = 1;
    // The parent is asked before the position changes. Its refusal drops the thumb message, so
    // this click adds just the first kSbEndScroll below.
    spin.ClickArrow(true);
    EXPECT_EQ(spin.GetPos(), 10);
    host.refuse = 0;
    // A step up from 10 would be 11 and is held at 10. The thumb message is still sent with 10,
    // unlike after a refusal.
    spin.ClickArrow(true);  // clamped at the upper end
    EXPECT_EQ(spin.GetPos(), 10);
    constexpr uint32_t V = ui::kMsgVScroll;
    EXPECT_EQ(host.scrolls, (std::vector<Scroll>{{V, ui::kSbEndScroll, 0},
                                                 {V, ui::kSbThumbPosition, 10},
                                                 {V, ui::kSbEndScroll, 0}}));
}

}  // namespace
