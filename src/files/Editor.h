#pragma once

#include <QDialog>
#include <QString>

class TsiLang;

// The viewer and editor of a remote text file's local copy.
class TEditorFrm : public QDialog {
    Q_OBJECT

public:
    explicit TEditorFrm(QWidget *owner);

    // Set by the caller before every showing.
    QString FileTitle;
    QString LocalFile;
    bool ViewOnly = false;

    TsiLang *siLang1 = nullptr;
};

extern TEditorFrm *EditorFrm;
