// Scripts read and write controls and windows by property name: whatever a table lets a script
// write, it reads back as written, for every control kind.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/session.h"

namespace kelto {
namespace {

// One control of each kind, all made with this window as owner, so that the tests below can reach
// every kind through window.controls().
struct EveryKind : Window {
    EveryKind() : Window("EveryKind") {}
    Label label{*this, nullptr, "Label"};
    PictureBox box{*this, nullptr, "Box"};
    Frame frame{*this, nullptr, "Frame"};
    Image image{*this, nullptr, "Image"};
    Line line{*this, nullptr, "Line"};
    Shape shape{*this, nullptr, "Shape"};
    TextBox text{*this, nullptr, "Text"};
    Timer timer{*this, "Timer", 100, false};
};

// A value of the same kind as `v` and different from it.
Value Another(const Value& v) {
    // A number becomes 7, or 9 if it already was 7, so the result always differs. A boolean is
    // flipped, and a string gets "x" added. Any other kind of Value makes std::get throw.
    if (auto* d = std::get_if<double>(&v)) return Value{*d == 7 ? 9.0 : 7.0};
    if (auto* b = std::get_if<bool>(&v)) return Value{!*b};
    return Value{std::get<std::string>(v) + "x"};
}

// Members are built in the order they are declared, so the session exists before the window is
// made and is destroyed after it.
struct Properties : ::testing::Test {
    std::ostringstream log;
    HeadlessSession session{log, nullptr};
    EveryKind window;
};

TEST_F(Properties, EverySettablePropertyOfEveryControlReadsBackWhatWasWritten) {
    for (Control* c : window.controls()) {
        for (const std::string& name : c->propertyNames()) {
            SCOPED_TRACE(c->name() + "." + name);
            const std::optional<Value> before = c->get(name);
            // Every name that propertyNames lists must give a value.
            ASSERT_TRUE(before.has_value());
            const Value after = Another(*before);
            // A refused write is allowed here: read-only names are not checked. What the read-only
            // names are is checked by the next test.
            if (c->set(name, after)) {
                EXPECT_EQ(c->get(name), after);
            }
        }
    }
}

TEST_F(Properties, WhatScriptsMayWriteForEachKind) {
    struct Case {
        Control* control;
        std::vector<std::string> writable, readOnly;
    };
    const std::vector<Case> cases = {
        {&window.label, {"Left", "Visible", "Caption", "ForeColor", "BackColor"}, {}},
        {&window.box, {"Top", "BackColor"}, {"Picture", "Drawn"}},
        {&window.frame, {"Width", "BackColor"}, {}},
        {&window.image, {"Height"}, {"Picture"}},
        {&window.line, {"X1", "Y2", "BorderColor", "BorderWidth"}, {}},
        {&window.shape, {"FillColor", "BorderColor"}, {}},
        {&window.text, {"Text"}, {}},
        {&window.timer, {"Enabled", "Interval"}, {"Left"}},
    };
    for (const Case& c : cases) {
        for (const std::string& name : c.writable) {
            SCOPED_TRACE(c.control->name() + "." + name);
            // The get result is used without checking it, so every name listed as writable must
            // also be readable.
            EXPECT_TRUE(c.control->set(name, Another(*c.control->get(name))));
        }
        for (const std::string& name : c.readOnly) {
            SCOPED_TRACE(c.control->name() + "." + name);
            // A number is offered even where the property holds a picture or a string. The write
            // must be refused whatever the value is.
            EXPECT_FALSE(c.control->set(name, Value{1.0}));
        }
        EXPECT_FALSE(c.control->get("NoSuchProperty").has_value());
    }
}

TEST_F(Properties, AWindowsPropertiesReadBackAndItsVariablesFollow) {
    for (const char* name : {"Caption", "Width", "Height", "Alpha"}) {
        SCOPED_TRACE(name);
        const Value after = Another(*window.get(name));
        EXPECT_TRUE(window.set(name, after));
        EXPECT_EQ(window.get(name), after);
    }
    EXPECT_FALSE(window.set("Visible", Value{true}));
    double level = 3;
    // The pair captures level by reference. A write goes through the setter, which converts with
    // AsNumber, and a read sees the new level.
    window.Expose("Level",
                  {[&] { return Value{level}; }, [&](const Value& v) { level = AsNumber(v); }});
    EXPECT_TRUE(window.set("Level", Value{5.0}));
    EXPECT_EQ(window.get("Level"), Value{5.0});
    // With an empty setter the exposed name can be read but not written.
    window.Expose("Fixed", {[] { return Value{1.0}; }, {}});
    EXPECT_FALSE(window.set("Fixed", Value{2.0}));
}

}  // namespace
}  // namespace kelto
