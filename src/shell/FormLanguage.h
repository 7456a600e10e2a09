#pragma once

#include <QString>

class QWidget;
class TsiLang;
class TsiLangDispatcher;

// Gives a translated form its language component: loads the form's table,
// applies every language switch of the dispatcher to the form's controls.
// The component and its applier belong to the form.
TsiLang *attachFormLanguage(QWidget *form, const QString &formName, TsiLangDispatcher *dispatcher);
