// BuildWindow makes a window from its layout table: the table's order is the drawing order, the
// elements of control arrays are made with the containers their rows give, and a row that does
// not match the window's own declarations is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/layout.h"
#include "platform/render.h"

namespace kelto {
namespace {

using Kind = Control::Kind;

struct Sample : Window {
    Sample() : Window("Sample") {}
    PictureBox Box{*this, nullptr, "Box"};
    Label Title{*this, &Box, "Title"};
    ControlArray<Label> Marks{*this, "Marks"};
};

const WindowDesign kDesign{.caption = "Sample", .clientWidth = 1500, .clientHeight = 1500};

TEST(Layout, TheTableGivesPlacesPropertiesContainersAndTheDrawingOrder) {
    const LayoutRow rows[] = {
        {"Marks(1)", Kind::Label, "Box", 150, 150, 300, 300, {.caption = "b", .hidden = true}},
        {"Title", Kind::Label, "Box", 0, 0, 600, 300, {.back = Color{0x0000FF}, .opaque = true}},
        {"Box", Kind::PictureBox, nullptr, 150, 150, 1200, 1200, {.back = Color{0x00FF00}}},
        {"Marks(0)", Kind::Label, nullptr, 0, 0, 150, 150, {.caption = "a"}},
    };
    Sample w;
    BuildWindow(w, kDesign, rows);
    EXPECT_EQ(w.Caption.get(), "Sample");
    ASSERT_EQ(w.Marks.Count(), 2);
    EXPECT_EQ(w.Marks[0].container(), nullptr);
    EXPECT_EQ(w.Marks[1].container(), &w.Box);
    EXPECT_EQ(w.Marks[1].Caption.get(), "b");
    EXPECT_FALSE(w.Marks[1].Visible.get());
    EXPECT_FALSE(w.Title.Transparent.get());
    EXPECT_EQ(w.Box.Left.get(), 150);
    EXPECT_EQ(w.Box.Height.get(), 1200);
    const int z[] = {w.Marks[1].z(), w.Title.z(), w.Box.z(), w.Marks[0].z()};
    EXPECT_TRUE(z[0] < z[1] && z[1] < z[2] && z[2] < z[3]);
    // The opaque title lies over the box at its top left corner.
    EXPECT_EQ(ControlAt(w, 12, 12), &w.Title);
}

TEST(Layout, ARowThatDoesNotMatchTheWindowIsRefused) {
    struct Case {
        const char* why;
        LayoutRow row;
    };
    const Case cases[] = {
        {"unknown control", {"Nothing", Kind::Label, nullptr, 0, 0, 1, 1}},
        {"another kind", {"Title", Kind::Shape, "Box", 0, 0, 1, 1}},
        {"another container", {"Title", Kind::Label, nullptr, 0, 0, 1, 1}},
        {"a gap in an array", {"Marks(1)", Kind::Label, nullptr, 0, 0, 1, 1}},
        {"a container that holds nothing", {"Marks(0)", Kind::Label, "Title", 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sample w;
        EXPECT_THROW(BuildWindow(w, kDesign, {&c.row, 1}), std::logic_error);
    }
}

}  // namespace
}  // namespace kelto
