#pragma once

#include <functional>
#include <QWidget>

// Acts on the modal dialog once its modal loop runs, as the user would. The
// dialog is of type T, or the act is not run and `*seen` is false. Should
// the act leave the dialog open, it is closed so that the test cannot hang.
template <typename T> void WhenModal(std::function<void(T&)> act, bool* seen = nullptr);

void WhenModalWidget(std::function<void(QWidget*)> act);

template <typename T> void WhenModal(std::function<void(T&)> act, bool* seen)
{
    WhenModalWidget([act, seen](QWidget* widget) {
        T* dialog = qobject_cast<T*>(widget);
        if (seen)
            *seen = dialog != nullptr;
        if (dialog)
            act(*dialog);
    });
}
