/*
 * Builds a window from its design table. The window's own design is applied first, then the
 * missing elements of control arrays are made. Each row is then checked against the window's
 * declaration, set according to its kind, and given the next drawing order, with the first row on
 * top. A mismatched row throws std::logic_error naming the window and the control. Each picture
 * name is decoded once per build.
 */
#include "platform/layout.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture.h"

namespace kelto {
namespace {

struct ControlName {
    std::string name;
    int index = -1;
};

// "Name" or "Name(3)".
ControlName Parse(const char* text) {
    const std::string word = text;
    const auto open = word.find('(');
    // With no '(' the index is -1, which means a control outside any array.
    if (open == std::string::npos) return {word, -1};
    // std::stoi stops at the ')': "Picture2(7)" gives Picture2 and 7, and a non-number throws
    // std::invalid_argument.
    return {word.substr(0, open), std::stoi(word.substr(open + 1))};
}

[[noreturn]] void Refuse(const Window& w, const char* control, const std::string& why) {
    throw std::logic_error("layout of " + w.name() + ": " + control + " " + why);
}

Control* ContainerOf(const Window& w, const LayoutRow& row) {
    // A row without a container sits on the window itself; nullptr is what BuildWindow compares
    // with Control::container().
    if (!row.container) return nullptr;
    const ControlName c = Parse(row.container);
    Control* container = w.FindControl(c.name, c.index);
    if (!container || !container->isContainer())
        Refuse(w, row.control, std::string("is in ") + row.container + ", which holds nothing");
    return container;
}

// Pictures named more than once in one table share one decoding.
class Pictures {
public:
    const Picture& operator()(const char* name) {
        auto it = decoded_.find(name);
        // std::map keeps references stable, so a returned Picture stays valid while later names
        // are added.
        if (it == decoded_.end()) it = decoded_.emplace(name, PackagedPicture(name)).first;
        return it->second;
    }

private:
    std::map<std::string, Picture> decoded_;
};

// The elements the table names that do not exist yet: array by array in the order the window
// declares them, each in the order of its indices.
void MakeArrayElements(Window& w, std::span<const LayoutRow> rows) {
    for (const std::string& array : w.ArrayNames()) {
        std::vector<std::pair<int, const LayoutRow*>> missing;
        for (const LayoutRow& row : rows) {
            const ControlName n = Parse(row.control);
            // Only rows naming elements that do not exist yet; existing elements are left to the
            // checks in BuildWindow.
            if (n.name == array && !w.FindControl(n.name, n.index))
                missing.emplace_back(n.index, &row);
        }
        // Sorted by index, so elements are made in rising order whatever the table's order.
        std::sort(missing.begin(), missing.end());
        for (const auto& [index, row] : missing) {
            Control* made = w.AddArrayElement(array, ContainerOf(w, *row));
            // The element takes the index AddArrayElement gives it; a different index from the
            // row's stops the build.
            if (made->index() != index) Refuse(w, row->control, "leaves a gap in its array");
        }
    }
}

void ApplyLabel(Label& l, const Design& d) {
    if (d.caption) l.Caption = d.caption;
    if (d.font) l.TextFont = *d.font;
    if (d.fore) l.ForeColor = *d.fore;
    if (d.back) l.BackColor = *d.back;
    if (d.opaque) l.Transparent = false;
    if (d.centred) l.Alignment = Label::Align::Center;
    if (d.wordWrap) l.WordWrap = true;
    // Sizing comes last, so it measures the caption and font set above.
    if (d.autoSize) l.AutoSizeToText();
}

void ApplyPictureBox(PictureBox& p, const Design& d, Pictures& pictures) {
    if (d.back) p.BackColor = *d.back;
    if (d.autoSize) p.AutoSize = true;
    if (d.picture) p.SetPicture(pictures(d.picture));
}

void ApplyLine(Line& l, const Design& d) {
    if (d.border) l.BorderColor = *d.border;
    // Unlike the optional fields, the width is always set; it is 1 when the row names none.
    l.BorderWidth = d.borderWidth;
}

void ApplyShape(Shape& s, const Design& d) {
    if (d.shape) s.ShapeForm = *d.shape;
    if (d.fill) s.FillColor = *d.fill;
    if (d.border) s.BorderColor = *d.border;
}

void ApplyTextBox(TextBox& t, const Design& d) {
    if (d.caption) t.Text = d.caption;
    if (d.font) t.TextFont = *d.font;
}

// The row's place, then the properties of its kind, then its visibility.
void Apply(Control& c, const LayoutRow& row, Pictures& pictures) {
    const Design& d = row.design;
    switch (c.kind()) {
        case Control::Kind::Line: {
            auto& line = static_cast<Line&>(c);
            // A line's four numbers are its ends, so it takes Set rather than Move.
            line.Set(row.left, row.top, row.width, row.height);
            ApplyLine(line, d);
            break;
        }
        case Control::Kind::Label:
            c.Move(row.left, row.top, row.width, row.height);
            ApplyLabel(static_cast<Label&>(c), d);
            break;
        case Control::Kind::PictureBox:
            c.Move(row.left, row.top, row.width, row.height);
            ApplyPictureBox(static_cast<PictureBox&>(c), d, pictures);
            break;
        case Control::Kind::Image:
            c.Move(row.left, row.top, row.width, row.height);
            if (d.picture) static_cast<Image&>(c).SetPicture(pictures(d.picture));
            break;
        case Control::Kind::Frame:
            c.Move(row.left, row.top, row.width, row.height);
            if (d.back) static_cast<Frame&>(c).BackColor = *d.back;
            break;
        case Control::Kind::Shape:
            c.Move(row.left, row.top, row.width, row.height);
            ApplyShape(static_cast<Shape&>(c), d);
            break;
        case Control::Kind::TextBox:
            c.Move(row.left, row.top, row.width, row.height);
            ApplyTextBox(static_cast<TextBox&>(c), d);
            break;
        case Control::Kind::Timer:
            break;
    }
    // Visibility is applied after the kind's properties; a row without hidden leaves Visible as it
    // was.
    if (d.hidden) c.Visible = false;
}

void ApplyWindow(Window& w, const WindowDesign& d) {
    if (d.borderless) w.BorderStyle = Window::Border::None;
    // ShowInTaskbar and KeyPreview are always assigned, so the design's defaults (true and false)
    // replace the window's own values.
    w.ShowInTaskbar = d.inTaskbar;
    if (d.caption) w.Caption = d.caption;
    if (d.icon) w.Icon = PackagedPicture(d.icon);
    w.KeyPreview = d.keyPreview;
    if (d.back) w.BackColor = *d.back;
    w.SetClientSize(d.clientWidth, d.clientHeight);
    if (d.picture) w.SetPicture(PackagedPicture(d.picture));
}

}  // namespace

void BuildWindow(Window& window, const WindowDesign& design, std::span<const LayoutRow> rows) {
    ApplyWindow(window, design);
    // Elements are made before the rows are read, so that every row's lookup finds its control.
    MakeArrayElements(window, rows);
    Pictures pictures;
    int z = 0;
    for (const LayoutRow& row : rows) {
        const ControlName n = Parse(row.control);
        Control* c = window.FindControl(n.name, n.index);
        if (!c) Refuse(window, row.control, "is no control of the window");
        if (c->kind() != row.kind) Refuse(window, row.control, "is of another kind");
        // Both sides are nullptr for the window itself; a control declared elsewhere is refused,
        // not moved.
        if (c->container() != ContainerOf(window, row))
            Refuse(window, row.control, "is declared in another container");
        Apply(*c, row, pictures);
        // z counts from 0 in table order, so the first row is the top of the drawing order.
        c->setZ(z++);
    }
}

}  // namespace kelto
