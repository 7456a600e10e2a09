#pragma once

#include <QString>

class QWidget;
class TsiLang;
class TsiLangDispatcher;

// Gives a translated form its language component: loads the form's table,
// applies every language switch of the dispatcher to the form's controls.
// The component and its applier belong to the form. Without a dispatcher the
// form keeps its design language.
TsiLang *attachFormLanguage(QWidget *form, const QString &formName, TsiLangDispatcher *dispatcher);

// The language dispatcher of the window that owns a dialog (one of its own
// components), or null when it has none.
TsiLangDispatcher *ownerDispatcher(QWidget *owner);
