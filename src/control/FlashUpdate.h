#pragma once

// The Tools page that copies a flash image to the box's /tmp as root.cramfs,
// for the box's manual update.

#include <QObject>

#include "MainState.h"

class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFtpClient;
class TMAEditEx;
class ToolsLog;
class TOpenDialog;
class Transfers;
class TsiLang;

struct FlashUpdateView {
    TMAEditEx *ImgFile;
    QToolButton *GetImgFile;
    TOpenDialog *OpenDialogImg;
    QPushButton *RunUpdate;
    QPlainTextEdit *ToolsMemo;
};

class FlashUpdate : public QObject {
    Q_OBJECT

public:
    FlashUpdate(TMainState &state, TFtpClient &Ftp1, Transfers &transfers, TsiLang &siLang1,
                const FlashUpdateView &view);

    void GetImgFileClick(QObject *sender);
    void RunUpdateClick(QObject *sender);

private:
    QString text(const char *id) const;
    void removeBrokenCopy(ToolsLog &log, qint64 imageSize);

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    Transfers &m_transfers;
    TsiLang &m_siLang1;
    FlashUpdateView m_view;
};
