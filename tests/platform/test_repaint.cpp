// Drawing only what changed: the damage each kind of change marks, and that the picture kept
// between frames always equals the whole window drawn afresh.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "platform/headless/headless_backend.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace kelto {
namespace {

// Sizes and positions are in twips. Multiplying a pixel count by kPx puts them on whole pixels, so
// the damage below comes out in whole pixels.
constexpr float kPx = kTwipsPerPixel;

// Makes a new bitmap on each call, so two calls never share one. Pixels alternate between two
// values by the parity of x + y.
Picture Checkers(int w, int h) {
    auto b = std::make_shared<Bitmap>();
    b->width = w;
    b->height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) b->pixels.push_back((x + y) % 2 ? 0xFF102030u : 0x80FFFFFFu);
    }
    return b;
}

// 40 x 30 pixels: a label, an image, a line, a circle, a text box and a picture box holding a
// label, all apart from each other.
struct Scene : Window {
    Scene() : Window("Scene") {
        BorderStyle = Border::None;
        SetClientSize(40 * kPx, 30 * kPx);
        // Each control takes up the pixels from its left and top up to, but not including, left +
        // width and top + height. This label covers (2, 2) to (12, 7), the rectangle expected in
        // the label cases below.
        L.Move(2 * kPx, 2 * kPx, 10 * kPx, 5 * kPx);
        L.Caption = "ab";
        I.Move(2 * kPx, 10 * kPx, 6 * kPx, 6 * kPx);
        I.SetPicture(Checkers(4, 4));
        // This is a horizontal line at row 25 from x 2 to x 8. Its pen of width 3 widens its
        // damage by one pixel on every side.
        Ln.Set(2 * kPx, 25 * kPx, 8 * kPx, 25 * kPx);
        Ln.BorderWidth = 3;
        S.Move(12 * kPx, 20 * kPx, 6 * kPx, 8 * kPx);
        S.ShapeForm = Shape::Form::Circle;
        S.FillColor = Rgb(255, 0, 0);
        T.Move(12 * kPx, 10 * kPx, 8 * kPx, 6 * kPx);
        T.Text = "x";
        P.Move(24 * kPx, 2 * kPx, 12 * kPx, 12 * kPx);
        P.BackColor = Rgb(0, 0, 255);
        // C sits inside P, so its position is counted from the box's corner at (24, 2). It covers
        // (25, 3) to (28, 6) in the window.
        C.Move(1 * kPx, 1 * kPx, 3 * kPx, 3 * kPx);
        // C is made opaque so that its back colour is painted and a change to it shows.
        C.Transparent = false;
        C.BackColor = Rgb(0, 255, 0);
    }
    Label L{*this, nullptr, "L"};
    Image I{*this, nullptr, "I"};
    Line Ln{*this, nullptr, "Ln"};
    Shape S{*this, nullptr, "S"};
    TextBox T{*this, nullptr, "T"};
    PictureBox P{*this, nullptr, "P"};
    Label C{*this, &P, "C"};
};

using Rects = std::vector<std::tuple<int, int, int, int>>;

// Sorting makes the comparison ignore the order in which Repaint returns its rectangles. Each
// tuple is x0, y0, x1, y1 with the ends excluded.
Rects AsTuples(const std::vector<Rect>& rs) {
    Rects out;
    for (const Rect& r : rs) out.emplace_back(r.x0, r.y0, r.x1, r.y1);
    std::sort(out.begin(), out.end());
    return out;
}

struct RepaintTest : ::testing::Test {
    std::ostringstream out;
    HeadlessBackend backend{out};
    Runtime runtime{backend};
    void SetUp() override { SetRepaintCheck(true); }
    // The check is switched off again after each test so that it does not carry over into other
    // tests.
    void TearDown() override { SetRepaintCheck(false); }
};

TEST_F(RepaintTest, TheFirstRepaintDrawsEverythingAndAnUnchangedWindowNothing) {
    Scene w;
    Repainter screen;
    // The first repaint has no kept picture to compare with, so it damages the whole 40 x 30
    // client area.
    EXPECT_EQ(AsTuples(screen.Repaint(w)), (Rects{{0, 0, 40, 30}}));
    EXPECT_EQ(screen.canvas().pixels, RenderWindow(w).pixels);
    EXPECT_TRUE(screen.Repaint(w).empty());
    // Touched but back to what it showed, as a hero that falls and lands in one tick.
    w.L.Left = 5 * kPx;
    // The window stays dirty although it shows what it showed before. The repaint finds no
    // difference, returns no damage and clears the dirty mark.
    w.L.Left = 2 * kPx;
    EXPECT_TRUE(w.dirty());
    EXPECT_TRUE(screen.Repaint(w).empty());
    EXPECT_FALSE(w.dirty());
}

struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
    // The expected rectangles are in pixels, sorted as AsTuples sorts them.
    Rects damage;
};

TEST_F(RepaintTest, EachChangeDamagesWhatItShowedAndShowsAndTheResultEqualsAWholeRepaint) {
    const std::vector<Change> cases = {
        {"label moved two pixels: one rectangle over both places",
         [](Scene& w) { w.L.Left = 4 * kPx; },
         {{2, 2, 14, 7}}},
        {"label moved far: its old and new places",
         [](Scene& w) { w.L.Top = 20 * kPx; },
         {{2, 2, 12, 7}, {2, 20, 12, 25}}},
        {"label hidden", [](Scene& w) { w.L.Visible = false; }, {{2, 2, 12, 7}}},
        {"label's caption", [](Scene& w) { w.L.Caption = "cd"; }, {{2, 2, 12, 7}}},
        {"label's colour", [](Scene& w) { w.L.ForeColor = Rgb(1, 2, 3); }, {{2, 2, 12, 7}}},
        {"label's font",
         [](Scene& w) {
             // A new font damages only the label's own rectangle, (2, 2) to (12, 7).
             w.L.TextFont = Font{"Comic Sans MS", 10, true};
         },
         {{2, 2, 12, 7}}},
        {"image's picture", [](Scene& w) { w.I.SetPicture(Checkers(3, 3)); }, {{2, 10, 8, 16}}},
        {"the same picture again", [](Scene& w) { w.I.SetPicture(w.I.picture()); }, {}},
        {"picture let go and another one made where it was",
         [](Scene& w) {
             // The old bitmap is let go before the new one is made. The new one has the same size
             // and different pixels, and the whole image is still expected as damage.
             w.I.SetPicture(nullptr);
             auto other = std::make_shared<Bitmap>(*Checkers(4, 4));
             other->pixels.assign(other->pixels.size(), 0xFF00FF00u);
             w.I.SetPicture(other);
         },
         {{2, 10, 8, 16}}},
        {"line's end, widened by its pen", [](Scene& w) { w.Ln.X2 = 10 * kPx; }, {{1, 24, 12, 27}}},
        {"line drawn the other way round: its ends differ, so it is drawn again",
         [](Scene& w) { w.Ln.Set(8 * kPx, 25 * kPx, 2 * kPx, 25 * kPx); },
         {{1, 24, 10, 27}}},
        {"circle's fill", [](Scene& w) { w.S.FillColor = Rgb(0, 0, 0); }, {{11, 20, 19, 28}}},
        {"text box's text", [](Scene& w) { w.T.Text = "y"; }, {{12, 10, 20, 16}}},
        {"picture box moved: its old and new places, its label with it",
         [](Scene& w) { w.P.Top = 16 * kPx; },
         {{24, 2, 36, 14}, {24, 16, 36, 28}}},
        {"pixel drawn on the box: that pixel alone",
         [](Scene& w) { w.P.PSet(3, 3, Rgb(9, 9, 9)); },
         {{27, 5, 28, 6}}},
        {"pixel drawn and the box's colour changed: the whole box",
         [](Scene& w) {
             // The pixel at (27, 5) lies inside the box, so the box's new colour damages one
             // rectangle, (24, 2) to (36, 14), that covers both changes.
             w.P.PSet(3, 3, Rgb(9, 9, 9));
             w.P.BackColor = Rgb(1, 1, 1);
         },
         {{24, 2, 36, 14}}},
        {"label in the box", [](Scene& w) { w.C.BackColor = Rgb(9, 9, 9); }, {{25, 3, 28, 6}}},
        {"label in the box moved partly out of it: clipped by the box",
         [](Scene& w) { w.C.Left = 10 * kPx; },
         {{25, 3, 28, 6}, {34, 3, 36, 6}}},
        {"box hidden: its label goes with it",
         [](Scene& w) { w.P.Visible = false; },
         {{24, 2, 36, 14}}},
        {"window's back colour", [](Scene& w) { w.BackColor = Rgb(1, 1, 1); }, {{0, 0, 40, 30}}},
        {"window's size", [](Scene& w) { w.SetClientSize(30 * kPx, 30 * kPx); }, {{0, 0, 30, 30}}},
        {"window's picture", [](Scene& w) { w.SetPicture(Checkers(5, 5)); }, {{0, 0, 40, 30}}},
    };
    // Each case starts from a new Scene and Repainter. The first Repaint sets up the kept picture,
    // so only the change made by apply is measured.
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        Scene w;
        Repainter screen;
        screen.Repaint(w);
        c.apply(w);
        EXPECT_EQ(AsTuples(screen.Repaint(w)), c.damage);
        // The kept picture, updated only within the damage, must equal the window rendered whole.
        EXPECT_EQ(screen.canvas().pixels, RenderWindow(w).pixels);
    }
}

TEST_F(RepaintTest, ADrawingRedoneDamagesWhatItCoveredAndCoversWithinTheBox) {
    // The box is at (24, 2) to (36, 14); a drawing starts with one pixel at (1, 1).
    const std::vector<Change> cases = {
        {"as many pixels elsewhere",
         [](Scene& w) {
             w.P.Cls();
             // The old pixel maps to (25, 3) and the new one to (28, 4). The damage is the
             // rectangle around both, (25, 3) to (29, 5).
             w.P.PSet(4, 2, Rgb(255, 255, 255));
         },
         {{25, 3, 29, 5}}},
        {"erased", [](Scene& w) { w.P.Cls(); }, {{25, 3, 26, 4}}},
        {"a pixel beyond the box: clipped by it",
         [](Scene& w) { w.P.PSet(20, 5, Rgb(255, 255, 255)); },
         {{25, 3, 36, 8}}},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        Scene w;
        // The drawing is made before the first repaint, so it is already in the kept picture.
        w.P.PSet(1, 1, Rgb(255, 255, 255));
        Repainter screen;
        screen.Repaint(w);
        c.apply(w);
        // In the case of the pixel beyond the box, the new pixel maps to (44, 7). The damage runs
        // from (25, 3) to (45, 8), which the box's right edge at 36 clips to (25, 3) to (36, 8).
        EXPECT_EQ(AsTuples(screen.Repaint(w)), c.damage);
        EXPECT_EQ(screen.canvas().pixels, RenderWindow(w).pixels);
    }
}

TEST_F(RepaintTest, TheHeadlessBackendRepaintsAfterEachEvent) {
    runtime.RegisterWindow("Scene", [] { return std::make_unique<Scene>(); });
    Scene* w = nullptr;
    // Show is called inside Deliver, so the backend repaints once the event ends.
    runtime.Deliver([&] { w = static_cast<Scene*>(&runtime.Show("Scene")); });
    EXPECT_FALSE(w->dirty());
    runtime.Deliver([&] { w->L.Caption = "zz"; });
    EXPECT_FALSE(w->dirty());
    // After each delivered event the backend's screen must equal a whole render of the window.
    EXPECT_EQ(backend.Screen(*w).pixels, RenderWindow(*w).pixels);
}

TEST_F(RepaintTest, TheCheckEndsTheProgramOnAChangeThatWasNotMarked) {
    // Restating the drawing order does not mark the window: the shape put under the label's
    // text comes over it unseen by the comparison, and the check names the window and the
    // first pixel that differs.
    Scene w;
    // The shape now covers exactly the label's rectangle.
    w.S.Move(2 * kPx, 2 * kPx, 10 * kPx, 5 * kPx);
    w.S.ShapeForm = Shape::Form::Rectangle;
    Repainter screen;
    screen.Repaint(w);
    // The new order puts the shape over the label but does not mark the window, so the next
    // repaint finds nothing to draw. The check compares the result with a whole render and ends
    // the program. The brackets in the expected message are escaped because EXPECT_DEATH matches
    // it as a regular expression.
    w.SetDrawingOrder({&w.S, &w.L});
    EXPECT_FALSE(w.dirty());
    EXPECT_DEATH(screen.Repaint(w),
                 "repaint check: window Scene differs from a whole repaint at pixel "
                 "\\(10, 4\\): 000000 drawn, FF0000 expected");
}

// Each line is drawn once unclipped and again into each clip. Pens of widths 1 to 5 cover both odd
// and even widths.
TEST(CanvasLine, DrawnIntoAClipItPutsExactlyThePixelsOfTheWholeLineThere) {
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case lines[] = {{2, 10, 37, 10}, {20, 1, 20, 28}, {3, 3, 36, 26}, {30, 2, 24, 27}};
    const Rect clips[] = {{15, 5, 25, 15},    // the middle
                          {0, 0, 4, 30},      // the start, and a stamp's edge
                          {36, 0, 40, 30},    // the end
                          {0, 12, 40, 13},    // one row, beside a horizontal line
                          {38, 28, 40, 30}};  // away from every line
    for (int width : {1, 2, 3, 4, 5}) {
        for (const Case& l : lines) {
            Canvas whole(40, 30);
            whole.DrawLine(l.x1, l.y1, l.x2, l.y2, width, Pixel::Opaque(0x123456));
            for (const Rect& clip : clips) {
                Canvas part(40, 30);
                part.clip = clip;
                part.DrawLine(l.x1, l.y1, l.x2, l.y2, width, Pixel::Opaque(0x123456));
                for (int y = 0; y < 30; ++y) {
                    for (int x = 0; x < 40; ++x) {
                        // The index is row-major, and y is widened to size_t before the
                        // multiplication.
                        const size_t i = static_cast<size_t>(y) * 40 + x;
                        const uint32_t expected =
                            clip.contains(x, y) ? whole.pixels[i] : 0xFF000000u;
                        ASSERT_EQ(part.pixels[i], expected)
                            << "width " << width << ", line from (" << l.x1 << ", " << l.y1
                            << "), pixel (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kelto
