#pragma once

#include <QApplication>

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "ErrorText.h"

// The application object: an exception that escapes an event handler is
// shown in the error box and the message loop goes on. EAbort shows nothing.
// SIGTERM, SIGINT and SIGHUP arrive as terminationRequested, from the loop.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // Every handler of the program catches at its own boundary (guarded
    // below); this only keeps the loop going when a component's own code
    // lets an exception through.
    bool notify(QObject *receiver, QEvent *event) override;

    // The error box: critical icon, OK, the application's title as caption
    // and the exception's message as text. For handlers that catch
    // exceptions themselves (the entry, the main window's life cycle).
    static void showException(const std::exception &error);

Q_SIGNALS:
    void terminationRequested(int signalNumber);

public:
    // Runs a handler and shows an exception that escapes it in the error box.
    template <typename Handler>
    static void runGuarded(Handler &&handler) {
        try {
            handler();
        } catch (const std::exception &error) {
            showException(error);
        } catch (...) {
            showException(std::runtime_error("Unknown exception"));
        }
    }
};

// Wraps a handler for a signal, a timer or an event, so that an exception it
// throws ends at its own boundary in the error box and never crosses Qt's
// event delivery. The wrapper takes the arguments the handler takes, so a
// connection hands on the first of the signal's arguments as a plain lambda's
// would.
template <typename Handler>
auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto &&...arguments) mutable
           -> std::enable_if_t<std::is_invocable_v<Handler &, decltype(arguments)...>> {
        TApplication::runGuarded([&] { handler(std::forward<decltype(arguments)>(arguments)...); });
    };
}
