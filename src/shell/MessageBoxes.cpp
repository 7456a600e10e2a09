/*
 * Shows the program's message boxes and controls the hourglass. ShowInfo and AskYesNo both end in
 * ShowMessageBox, which drops each override cursor before the box runs; the hourglass does not
 * return by itself afterwards.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>

void RestoreDefaultCursor() {
    // Qt stacks override cursors, so a single restore would only uncover the one beneath.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

QMessageBox::StandardButton ShowMessageBox(QMessageBox::Icon icon, const QString &text,
                                           const QString &caption,
                                           QMessageBox::StandardButtons buttons) {
    RestoreDefaultCursor();
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    return QMessageBox::StandardButton(box.exec());
}

void ShowInfo(const QString &text, const QString &caption) {
    ShowMessageBox(QMessageBox::Information, text,
                   caption.isEmpty() ? QStringLiteral("Hinweis") : caption, QMessageBox::Ok);
}

bool AskYesNo(const QString &text, const QString &caption) {
    // Esc and the close button count as No, so they give false.
    return ShowMessageBox(QMessageBox::Question, text,
                          caption.isEmpty() ? QStringLiteral("Frage:") : caption,
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
