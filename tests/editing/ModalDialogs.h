#pragma once
// Answering a modal dialog that a command opens: the answer runs once the dialog's loop does.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// The next modal dialog of that class gets the answer (which must close it); one that does not come
// is a failure, and whatever modal window came instead is closed so that the test goes on. seen
// tells whether the dialog came.
template <class Dialog>
void AnswerNextDialog(std::function<void(Dialog&)> answer, bool* seen)
{
    *seen = false;
    QTimer::singleShot(0, qApp, [answer, seen] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the dialog did not open";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        *seen = true;
        answer(*dialog);
    });
}
