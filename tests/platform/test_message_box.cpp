// The message box's keys: Enter answers with the focused button, Tab, Shift+Tab and the arrows
// move the focus between the buttons, and the focus frame is drawn on the focused button only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/message_box.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace kelto {
namespace {

constexpr int kTab = 9;

struct FocusCase {
    int style;
    std::vector<int> keys;  // pressed before Enter (a negative one with Shift)
    int answer;             // what Enter then gives
    bool moved;             // whether the last key moved the focus
};

TEST(MessageBoxFocus, EnterAnswersWithTheButtonTheKeysMovedTheFocusTo) {
    std::ostringstream out;
    HeadlessBackend backend{out};
    Runtime runtime{backend};
    const FocusCase cases[] = {
        {kYesNoQuestion, {}, kYes, false},
        {kYesNoQuestion, {kTab}, kNo, true},
        {kYesNoQuestion, {kTab, kTab}, kYes, true},
        {kYesNoQuestion, {kKeyRight}, kNo, true},
        {kYesNoQuestion, {kKeyLeft}, kNo, true},
        {kYesNoQuestion, {kKeyDown, kKeyUp}, kYes, true},
        {kYesNoQuestion, {kKeySpace}, kYes, false},
        {kYesNoQuestion, {-kTab}, kNo, true},
        {kYesNoQuestion, {kTab, -kTab}, kYes, true},
        {kYesNoQuestion, {-kKeyRight}, kNo, true},
        {kOkOnly, {kTab}, kOk, false},
        {kOkOnly, {kKeyRight}, kOk, false},
    };
    for (const FocusCase& c : cases) {
        MessageBoxWindow box("Загрузить?", c.style, "Келто");
        bool moved = false;
        for (int key : c.keys) moved = box.MoveFocus(std::abs(key), key < 0);
        EXPECT_EQ(box.AnswerForKey(kKeyEnter), c.answer)
            << c.keys.size() << " keys, style " << c.style;
        EXPECT_EQ(box.FocusedAnswer(), c.answer);
        EXPECT_EQ(moved, c.moved) << c.keys.size() << " keys, style " << c.style;
    }
}

TEST(MessageBoxFocus, TheFocusFrameIsDrawnAgainOnTheFocusedButton) {
    std::ostringstream out;
    HeadlessBackend backend{out};
    Runtime runtime{backend};
    MessageBoxWindow box("Загрузить?", kYesNoQuestion, "Келто");
    Repainter screen;
    screen.Repaint(box);
    const std::vector<uint32_t> onYes = screen.canvas().pixels;
    ASSERT_TRUE(box.MoveFocus(kTab));
    EXPECT_FALSE(screen.Repaint(box).empty());
    const std::vector<uint32_t> onNo = screen.canvas().pixels;
    EXPECT_NE(onNo, onYes);
    // What was drawn again equals the box drawn afresh.
    Repainter fresh;
    fresh.Repaint(box);
    EXPECT_EQ(fresh.canvas().pixels, onNo);
    ASSERT_TRUE(box.MoveFocus(kKeyLeft));
    screen.Repaint(box);
    EXPECT_EQ(screen.canvas().pixels, onYes);
}

}  // namespace
}  // namespace kelto
