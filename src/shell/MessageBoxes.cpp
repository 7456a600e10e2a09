#include "MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

void showArrowCursor() {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString &text,
                                   const QString &caption, QMessageBox::StandardButtons buttons) {
    showArrowCursor();
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void ShowInfo(const QString &text, const QString &caption) {
    runBox(QMessageBox::Information, text, caption.isEmpty() ? QStringLiteral("Hinweis") : caption,
           QMessageBox::Ok);
}

bool AskYesNo(const QString &text, const QString &caption) {
    return runBox(QMessageBox::Question, text,
                  caption.isEmpty() ? QStringLiteral("Frage:") : caption,
                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
