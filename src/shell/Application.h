#pragma once

#include <QApplication>

#include <exception>
#include <functional>

#include "ErrorText.h"

// The application object: an exception that escapes an event handler is
// shown in the error box and the message loop goes on. EAbort shows nothing.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The error box: critical icon, OK, the application's title as caption
    // and the exception's message as text. For handlers that catch
    // exceptions themselves (the entry, the main window's life cycle).
    static void showException(const std::exception &error);

    // Runs a handler and shows an exception that escapes it in the error box.
    static void runGuarded(const std::function<void()> &handler);
};
