#include "Editor.h"

#include "FormLanguage.h"

TEditorFrm *EditorFrm = nullptr;

TEditorFrm::TEditorFrm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TEditorFrm"));
    setWindowTitle(QStringLiteral("Datei Editor"));
    resize(800, 600);
    siLang1 = attachFormLanguage(this, QStringLiteral("TEditorFrm"), ownerDispatcher(owner));
}
