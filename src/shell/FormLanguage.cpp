/*
 * Ties a form's language component to a dispatcher, which ownerDispatcher finds among a window's
 * direct children.
 */
#include "FormLanguage.h"

#include <QWidget>

#include "SiLang.h"
#include "SiLangApplier.h"

TsiLang *attachFormLanguage(QWidget *form, const QString &formName, TsiLangDispatcher *dispatcher) {
    // A formName of Edit gives the path :/Edit.lang.
    auto *lang = new TsiLang(formName, QStringLiteral(":/%1.lang").arg(formName), form);
    new TsiLangApplier(lang, form);
    if (dispatcher)
        dispatcher->add(lang);
    return lang;
}

TsiLangDispatcher *ownerDispatcher(QWidget *owner) {
    if (!owner)
        return nullptr;
    return owner->findChild<TsiLangDispatcher *>(QString(), Qt::FindDirectChildrenOnly);
}
