#pragma once

#include <QObject>

class QWidget;
class TsiLang;

// Puts the component texts of a form's table on the form at every language
// switch. A text that is empty in the new language, or already shown, is left
// alone; objects and properties the table names but the form lacks are
// skipped; nothing outside the table is touched.
//
// Identifiers are "<ObjectName>.<property>", ObjectName being the form's own
// object name (or its table's form name) or a descendant's:
//   caption    button, label, group box, action and menu text; the tab text of
//              a tab widget page; the item text of a tool box page; the form's
//              window title; else a "caption" property of the object
//   hint       tool tip
//   column<N>  header text of column N, counted from 0, of a tree or table view
//   filter     a "filter" property
// Owned by the TsiLang.
class TsiLangApplier : public QObject {
    Q_OBJECT
public:
    TsiLangApplier(TsiLang *lang, QWidget *form);

    // Applies the active language; done by itself at every switch.
    void apply();

private:
    TsiLang *m_lang;
    QWidget *m_form;
};
