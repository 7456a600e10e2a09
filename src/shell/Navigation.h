/*
 * Declares the controller for moving between pages and the bundle of widgets it works on. The main
 * window fills a NavigationView and passes it to Navigation, which connects the signals itself in
 * its constructor; FormResize is not connected there and has to be called when the window changes
 * size.
 */
#pragma once

// Navigation bar, page groups, the page controls' single tab and window resizing.

#include <QObject>
#include <QString>
#include <initializer_list>

#include "MainState.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class TCppWebBrowser;
class TDCBorderedPanel;
class TDCGroupBar;
class TDCOutBar;
class TLsFilelistView28;
class TMAEditEx;
class TsiLang;

// Holds plain pointers and owns none of them. The constructor and the handlers use them without a
// null check, so each one they touch must be set.
struct NavigationView {
    QWidget *window; // the main window, whose width the resizing follows
    TDCOutBar *OutBar1;
    TDCGroupBar *GroupBar1;
    QTabWidget *PageControlCfg;
    QWidget *TabCfgLan, *TabCfgScript;
    QTabWidget *PageControlTools;
    QWidget *TabTools1, *TabTools2, *TabTools3;
    QTabWidget *PageControlTN;
    QWidget *TabTN1, *TabTN2;
    QTabWidget *PageControlFTP;
    QWidget *TabCommander, *TabRecordings;
    QLabel *TitelTN;
    QPlainTextEdit *MemoTN;
    QComboBox *CfgScriptListe2, *TNScriptListe;
    TMAEditEx *MoviePath, *CfgDreamIP;
    TLsFilelistView28 *LocalFTP;
    TCppWebBrowser *WebBrowser;
    QPlainTextEdit *CfgProtokoll, *ToolsMemo, *MemoFTP;
    QCheckBox *CfgUSB, *CfgCF, *CfgHDD;
    QRadioButton *IDF1, *IDF2, *IDF3, *IDF4;
    QPushButton *RunInstDF;
    QCheckBox *TN_USB, *TN_CF, *TN_HDD;
    QTreeWidget *ListFTP;
    TDCBorderedPanel *FTPCurDir;
    QToolButton *FTPUpload, *FTPDownload;
    QFrame *TNPanel, *TNBase, *FTPhostPanel, *FTPSplitter;
};

class Navigation : public QObject {
    Q_OBJECT

public:
    Navigation(TMainState &state, TsiLang &siLang1, const NavigationView &view);

    // The handlers ignore the sender, so a null pointer is a valid argument.
    void OutBar1Change(QObject *sender);
    void OutBar1ButtonClick(QObject *sender, int itemIndex, const QString &itemCaption);
    void GroupBar1Change(QObject *sender);
    void PageControlCfgChange(QObject *sender);
    void PageControlToolsChange(QObject *sender);
    void PageControlTNChange(QObject *sender);
    void PageControlFTPChange(QObject *sender);
    void FormResize(QObject *sender);

private:
    using PageChange = void (Navigation::*)(QObject *);

    // The change handler must be the one belonging to the given page control, otherwise another
    // control's tabs are updated.
    void showPage(QTabWidget *pageControl, QWidget *page, PageChange change);
    void showInstructions(const QString &title, std::initializer_list<const char *> messages);
    void showUserScripts();

    TMainState &m_state;
    TsiLang &m_siLang1;
    // A copy, so the caller's struct may be temporary.
    NavigationView m_view;
};
