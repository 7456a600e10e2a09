#pragma once

// A child window made when it is first used: dialogs that a window may never
// open cost nothing when the program starts. Reads like the pointer it holds;
// the object belongs to the Qt parent its factory gives it.

#include <functional>
#include <utility>

template <class T>
class OnFirstUse {
public:
    explicit OnFirstUse(std::function<T *()> make) : m_make(std::move(make)) {}

    OnFirstUse(const OnFirstUse &) = delete;
    OnFirstUse &operator=(const OnFirstUse &) = delete;

    T *get() {
        if (!m_object)
            m_object = m_make();
        return m_object;
    }
    T *operator->() { return get(); }
    operator T *() { return get(); }

private:
    std::function<T *()> m_make;
    T *m_object = nullptr;
};
