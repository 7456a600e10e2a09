#include "FormLanguage.h"

#include <QWidget>

#include "SiLang.h"
#include "SiLangApplier.h"

TsiLang *attachFormLanguage(QWidget *form, const QString &formName, TsiLangDispatcher *dispatcher) {
    auto *lang = new TsiLang(formName, QStringLiteral(":/%1.lang").arg(formName), form);
    new TsiLangApplier(lang, form);
    dispatcher->add(lang);
    return lang;
}
