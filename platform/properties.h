#pragma once
// A control kind's scriptable properties as one table, name -> {get, set}, so that what scripts
// can read and what they can write are listed side by side and cannot drift apart.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/value.h"

namespace kelto {

template <class T>
class Prop;

template <class C>
struct Property {
    const char* name;
    std::function<Value(const C&)> get;
    std::function<void(C&, const Value&)> set;  // empty: read-only
};

template <class C>
using PropertyTable = std::vector<Property<C>>;

template <class C>
const Property<C>* FindProperty(const PropertyTable<C>& table, const std::string& name) {
    for (const Property<C>& p : table) {
        if (name == p.name) return &p;
    }
    return nullptr;
}

template <class C>
std::optional<Value> GetProperty(const PropertyTable<C>& table, const C& object,
                                 const std::string& name) {
    if (const Property<C>* p = FindProperty(table, name)) return p->get(object);
    return std::nullopt;
}

// False when the name is unknown or the property is read-only.
template <class C>
bool SetProperty(const PropertyTable<C>& table, C& object, const std::string& name,
                 const Value& v) {
    const Property<C>* p = FindProperty(table, name);
    if (!p || !p->set) return false;
    p->set(object, v);
    return true;
}

template <class C>
std::vector<std::string> PropertyNames(const PropertyTable<C>& table) {
    std::vector<std::string> names;
    for (const Property<C>& p : table) names.emplace_back(p.name);
    return names;
}

// How a value of each kind of property reads and writes as a script value.
inline Value ToValue(float v) {
    return Value{static_cast<double>(v)};
}
inline Value ToValue(int v) {
    return Value{static_cast<double>(v)};
}
inline Value ToValue(bool v) {
    return Value{v};
}
inline Value ToValue(const std::string& v) {
    return Value{v};
}
inline Value ToValue(Color v) {
    return Value{static_cast<double>(v.bgr)};
}

template <class T>
T FromValue(const Value& v);
template <>
inline float FromValue<float>(const Value& v) {
    return static_cast<float>(AsNumber(v));
}
template <>
inline int FromValue<int>(const Value& v) {
    return static_cast<int>(AsNumber(v));
}
template <>
inline bool FromValue<bool>(const Value& v) {
    return AsBool(v);
}
template <>
inline std::string FromValue<std::string>(const Value& v) {
    return AsText(v);
}
template <>
inline Color FromValue<Color>(const Value& v) {
    return Color(static_cast<uint32_t>(AsNumber(v)));
}

// A Prop member (of C or of a base of C), read and written.
template <class C, class B, class T>
Property<C> Field(const char* name, Prop<T> B::*member) {
    return {name, [member](const C& c) { return ToValue((c.*member).get()); },
            [member](C& c, const Value& v) { c.*member = FromValue<T>(v); }};
}

// A read-only property computed from the object.
template <class C, class F>
Property<C> ReadOnly(const char* name, F get) {
    return {name, [get](const C& c) { return Value{get(c)}; }, {}};
}

}  // namespace kelto
