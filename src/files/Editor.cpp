#include "Editor.h"

#include "FormLanguage.h"
#include "Unit1.h"

TEditorFrm *EditorFrm = nullptr;

TEditorFrm::TEditorFrm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TEditorFrm"));
    setWindowTitle(QStringLiteral("Datei Editor"));
    resize(800, 600);
    siLang1 = attachFormLanguage(this, QStringLiteral("TEditorFrm"), Form1->siLangDispatcher1);
}
