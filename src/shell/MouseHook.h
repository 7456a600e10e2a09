#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

// Calls a handler when a plain widget (a label or a panel) receives a mouse
// event of one type: the click and double-click events that such controls
// lack in Qt. The hook belongs to the widget; an exception of the handler
// ends in the error box.
void onMouseEvent(QObject *widget, QEvent::Type type, std::function<void()> handler);
