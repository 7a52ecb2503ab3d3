#pragma once
// A setting of the engine's that tests move (a threshold, a size) at its
// new value for a scope, and back to the old one after.
template <class T>
class scoped_setting {
public:
    scoped_setting(T& setting, T value) : setting(setting), was(setting) { setting = value; }
    ~scoped_setting() { setting = was; }
    scoped_setting(const scoped_setting&) = delete;
    scoped_setting& operator=(const scoped_setting&) = delete;

private:
    T& setting;
    T was;
};
