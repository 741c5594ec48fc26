#pragma once
// Sets an environment variable (or unsets it: nullopt) for the life of the object.
#include <cstdlib>
#include <optional>
#include <string>

namespace kelto {

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& v) {
#ifdef _WIN32
        // An empty value removes the variable there: set and empty cannot be told apart.
        ::_putenv_s(name_, v ? v->c_str() : "");
#else
        if (v)
            ::setenv(name_, v->c_str(), 1);
        else
            ::unsetenv(name_);
#endif
    }
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace kelto
