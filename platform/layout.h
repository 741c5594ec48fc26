#pragma once
// A window's design as a table: one row a control, from the top of the drawing order to the
// bottom, each with its kind, its container, its place and size and the properties its design
// sets. BuildWindow makes any window from its table, so the drawing order is the table's order.
#include <optional>
#include <span>

#include "platform/window.h"

namespace kelto {

// What a row sets besides the place and size. A field left out keeps the kind's default.
// The fields are in the order a row names them.
struct Design {
    const char* caption = nullptr;  // a label's Caption, a text box's Text
    std::optional<Font> font = std::nullopt;
    std::optional<Color> fore = std::nullopt;
    std::optional<Color> back = std::nullopt;
    bool opaque = false;   // a label painted with its BackColor
    bool centred = false;  // a label's text centred
    bool wordWrap = false;
    std::optional<Shape::Form> shape = std::nullopt;
    std::optional<Color> fill = std::nullopt;
    std::optional<Color> border = std::nullopt;
    int borderWidth = 1;
    const char* picture = nullptr;  // a packaged picture
    // A label sized to its caption and font; a picture box sized to its picture.
    bool autoSize = false;
    bool hidden = false;
};

struct LayoutRow {
    const char* control;    // "Label6", or an element of a control array, "Picture2(7)"
    Control::Kind kind;     // must be the kind of the control of that name
    const char* container;  // nullptr for the window itself
    // Left, top, width and height; for a line its ends X1, Y1, X2, Y2.
    float left, top, width, height;
    Design design = {};
};

// The window's own design.
struct WindowDesign {
    const char* caption = nullptr;
    const char* icon = nullptr;  // a packaged picture
    bool keyPreview = false;
    bool borderless = false;
    bool inTaskbar = true;
    std::optional<Color> back = std::nullopt;
    float clientWidth = 0, clientHeight = 0;
    const char* picture = nullptr;  // a packaged picture
};

// Applies the window's design, makes the elements of control arrays the rows name (in the order
// of their indices, each in the container of its row), then places and sets every control of the
// table, top of the drawing order first. A row that names a control the window lacks, of another
// kind or in another container than the window's own declaration is an error of the program
// (std::logic_error).
void BuildWindow(Window& window, const WindowDesign& design, std::span<const LayoutRow> rows);

}  // namespace kelto
