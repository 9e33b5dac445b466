#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// Runs a dialog modally, as the program shows it; body acts while it is up
// and must close it. The dialog's result.
inline int runModal(QDialog &dialog, const std::function<void()> &body)
{
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        body();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.reject();
        }
    });
    const int result = dialog.exec();
    EXPECT_TRUE(ran);
    return result;
}
