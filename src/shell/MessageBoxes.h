#pragma once

#include <QMessageBox>
#include <QString>

// Information box with an OK button; caption "Hinweis" when none is given.
// Removes any busy cursor first, so the user sees the arrow.
void ShowInfo(const QString &text, const QString &caption = QString());

// Yes/No question; caption "Frage:" when none is given. Removes any busy
// cursor first. True only for Yes.
bool AskYesNo(const QString &text, const QString &caption = QString());

// Takes away every busy cursor that operations set, so the arrow shows.
void RestoreDefaultCursor();

// The hourglass for an operation; every busy cursor goes when it ends,
// however it ends.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor() { RestoreDefaultCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The box behind ShowInfo, AskYesNo and the error box: plain text, modal to
// every window of the program, shown with the arrow. Returns the button chosen.
QMessageBox::StandardButton ShowMessageBox(QMessageBox::Icon icon, const QString &text,
                                           const QString &caption,
                                           QMessageBox::StandardButtons buttons);
