#pragma once

#include <QString>

// Information box with an OK button; caption "Hinweis" when none is given.
// Removes any busy cursor first, so the user sees the arrow.
void ShowInfo(const QString &text, const QString &caption = QString());

// Yes/No question; caption "Frage:" when none is given. Removes any busy
// cursor first. True only for Yes.
bool AskYesNo(const QString &text, const QString &caption = QString());
