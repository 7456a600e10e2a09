#pragma once

#include <QDialog>
#include <QString>

class TsiLang;

// The network search dialog: sweeps the PC's subnet for the box or the router.
class TSucheIPDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSucheIPDlg(QWidget *owner);

    // Set by the caller before showing.
    QString SearchName;
    QString LocalAddress;

    TsiLang *siLang1 = nullptr;
};

extern TSucheIPDlg *SucheIPDlg;
