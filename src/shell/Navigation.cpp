// Navigation bar, page groups, the page controls' single tab and window resizing.

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>

#include "CppWebBrowser.h"
#include "DCBorderedPanel.h"
#include "DCOutBar.h"
#include "LsFileExplorer.h"
#include "MAEditEx.h"
#include "SiLang.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

enum Group { GroupConfiguration, GroupTools, GroupTelnet, GroupFtp, GroupWeb };

constexpr int telnetPanelWidth = 665;
constexpr int telnetPanelHeight = 410;
constexpr int remoteColumnWidths[] = {140, 88, 32};

// Narrowest the remote pane and the rest of the commander get by dragging.
constexpr int minimumPaneWidth = 80;

int scaled(int width, double factor) {
    return static_cast<int>(width * factor);
}

// Shows the end of the memo without moving its caret.
void scrollToEnd(QPlainTextEdit *memo) {
    QScrollBar *bar = memo->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Only the active page's tab shows, so the tab strip is the page's title.
void showOnlyActiveTab(QTabWidget *pageControl) {
    const int active = pageControl->currentIndex();
    pageControl->setTabVisible(active, true);
    for (int i = 0; i < pageControl->count(); ++i) {
        if (i != active)
            pageControl->setTabVisible(i, false);
    }
}

// Setting a page from the program raises no change event, so the page
// control's handler is called here.
void showPage(TForm1 &form, QTabWidget *pageControl, QWidget *page,
              void (TForm1::*change)(QObject *)) {
    pageControl->setCurrentWidget(page);
    (form.*change)(nullptr);
}

// The standard-scripts page with the chosen action's title and instructions.
void showInstructions(TForm1 &form, const QString &title,
                      std::initializer_list<const char *> messages) {
    showPage(form, form.ui->PageControlTN, form.ui->TabTN1, &TForm1::PageControlTNChange);
    form.ui->TitelTN->setText(title);
    form.ui->MemoTN->clear();
    for (const char *id : messages)
        form.ui->MemoTN->appendPlainText(form.siLang1->GetText(QString::fromLatin1(id)));
}

// The user-scripts page offers the scripts of the script editor, none chosen.
void showUserScripts(TForm1 &form) {
    showPage(form, form.ui->PageControlTN, form.ui->TabTN2, &TForm1::PageControlTNChange);
    QStringList names;
    for (int i = 0; i < form.ui->CfgScriptListe2->count(); ++i)
        names << form.ui->CfgScriptListe2->itemText(i);
    form.ui->TNScriptListe->clear();
    form.ui->TNScriptListe->addItems(names);
    form.ui->TNScriptListe->setCurrentIndex(-1);
}

void scaleColumns(QTreeView *view, double factor) {
    for (int i = 0; i < view->model()->columnCount(); ++i)
        view->setColumnWidth(i, scaled(view->columnWidth(i), factor));
}

// Drags the divider between the remote and the local pane: the remote pane
// keeps a fixed width, which the window's resizing scales.
class PaneDivider : public QObject {
public:
    PaneDivider(QWidget *divider, QWidget *pane) : QObject(divider), m_pane(pane) {
        divider->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_startX = mouse->globalPosition().toPoint().x();
            m_startWidth = m_pane->width();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!(mouse->buttons() & Qt::LeftButton))
                return false;
            const int available = m_pane->parentWidget()->width() - minimumPaneWidth;
            const int wanted = m_startWidth + mouse->globalPosition().toPoint().x() - m_startX;
            m_pane->setFixedWidth(
                qBound(minimumPaneWidth, wanted, qMax(minimumPaneWidth, available)));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_pane;
    int m_startX = 0;
    int m_startWidth = 0;
};

} // namespace

void TForm1::connectNavigation() {
    for (int i = 0; i < 3; ++i)
        ui->ListFTP->setColumnWidth(i, remoteColumnWidths[i]);
    new PaneDivider(ui->FTPSplitter, ui->FTPhostPanel);

    connect(ui->OutBar1, &QToolBox::currentChanged, this, [this] { OutBar1Change(ui->OutBar1); });
    connect(ui->OutBar1, &TDCOutBar::buttonClick, this, [this](int index, const QString &caption) {
        OutBar1ButtonClick(ui->OutBar1, index, caption);
    });
    connect(ui->GroupBar1, &QStackedWidget::currentChanged, this,
            [this] { GroupBar1Change(ui->GroupBar1); });
    // The tabs of hidden pages cannot be clicked; whatever else changes a page
    // keeps the single-tab rule.
    connect(ui->PageControlCfg, &QTabWidget::currentChanged, this,
            [this] { PageControlCfgChange(ui->PageControlCfg); });
    connect(ui->PageControlTools, &QTabWidget::currentChanged, this,
            [this] { PageControlToolsChange(ui->PageControlTools); });
    connect(ui->PageControlTN, &QTabWidget::currentChanged, this,
            [this] { PageControlTNChange(ui->PageControlTN); });
    connect(ui->PageControlFTP, &QTabWidget::currentChanged, this,
            [this] { PageControlFTPChange(ui->PageControlFTP); });
}

void TForm1::OutBar1Change(QObject *) {
    ui->GroupBar1->SetActiveGroupIndex(ui->OutBar1->ActiveGroupIndex());
}

void TForm1::OutBar1ButtonClick(QObject *, int itemIndex, const QString &itemCaption) {
    switch (ui->OutBar1->ActiveGroupIndex()) {
    case GroupConfiguration:
        if (itemIndex == 0)
            showPage(*this, ui->PageControlCfg, ui->TabCfgLan, &TForm1::PageControlCfgChange);
        else if (itemIndex == 1)
            showPage(*this, ui->PageControlCfg, ui->TabCfgScript, &TForm1::PageControlCfgChange);
        break;
    case GroupTools:
        if (itemIndex == 0)
            showPage(*this, ui->PageControlTools, ui->TabTools1, &TForm1::PageControlToolsChange);
        else if (itemIndex == 1)
            showPage(*this, ui->PageControlTools, ui->TabTools2, &TForm1::PageControlToolsChange);
        else if (itemIndex == 2)
            showPage(*this, ui->PageControlTools, ui->TabTools3, &TForm1::PageControlToolsChange);
        break;
    case GroupTelnet:
        if (itemIndex < 0 || itemIndex > 3)
            break;
        TelnetMode = itemIndex;
        if (itemIndex == 0)
            showInstructions(*this, itemCaption, {"Mount1", "Mount2", "Mount3"});
        else if (itemIndex == 1)
            showInstructions(*this, itemCaption, {"Unmount1", "Unmount2"});
        else if (itemIndex == 2)
            showInstructions(*this, itemCaption, {"Format1", "Format2", "Format3"});
        else
            showUserScripts(*this);
        break;
    case GroupFtp:
        if (itemIndex == 0) {
            showPage(*this, ui->PageControlFTP, ui->TabCommander, &TForm1::PageControlFTPChange);
        } else if (itemIndex == 1) {
            showPage(*this, ui->PageControlFTP, ui->TabRecordings, &TForm1::PageControlFTPChange);
            ui->MoviePath->setText(ui->LocalFTP->Directory());
        }
        break;
    case GroupWeb:
        if (itemIndex == 0)
            ui->WebBrowser->Navigate2(ui->CfgDreamIP->text());
        else if (itemIndex == 1)
            ui->WebBrowser->GoBack();
        else if (itemIndex == 2)
            ui->WebBrowser->GoForward();
        else if (itemIndex == 3)
            ui->WebBrowser->Refresh();
        break;
    default:
        break;
    }
}

void TForm1::GroupBar1Change(QObject *) {
    switch (ui->GroupBar1->ActiveGroupIndex()) {
    case GroupConfiguration:
        scrollToEnd(ui->CfgProtokoll);
        break;
    case GroupTools: {
        scrollToEnd(ui->ToolsMemo);
        const bool usb = ui->CfgUSB->isChecked();
        const bool cf = ui->CfgCF->isChecked();
        const bool hdd = ui->CfgHDD->isChecked();
        ui->IDF1->setEnabled(usb);
        ui->IDF2->setEnabled(usb);
        ui->IDF3->setEnabled(cf);
        ui->IDF4->setEnabled(hdd);
        ui->RunInstDF->setEnabled(usb || cf || hdd);
        break;
    }
    case GroupTelnet: {
        const std::pair<QCheckBox *, QCheckBox *> drives[] = {
            {ui->TN_USB, ui->CfgUSB}, {ui->TN_CF, ui->CfgCF}, {ui->TN_HDD, ui->CfgHDD}};
        for (const auto &[box, equipment] : drives)
            box->setEnabled(equipment->isChecked());
        for (const auto &drive : drives) {
            if (!drive.first->isEnabled())
                drive.first->setChecked(false);
        }
        FormResize(nullptr);
        break;
    }
    case GroupFtp:
        scrollToEnd(ui->MemoFTP);
        if (!FtpConnected) {
            ui->ListFTP->clear();
            ui->FTPCurDir->setCaption(QStringLiteral("FTP not connected"));
        }
        ui->ListFTP->setEnabled(FtpConnected);
        ui->FTPUpload->setEnabled(FtpConnected);
        ui->FTPDownload->setEnabled(FtpConnected);
        break;
    case GroupWeb:
        ui->WebBrowser->Navigate2(ui->CfgDreamIP->text());
        break;
    default:
        break;
    }
}

void TForm1::PageControlCfgChange(QObject *) {
    showOnlyActiveTab(ui->PageControlCfg);
}

void TForm1::PageControlToolsChange(QObject *) {
    showOnlyActiveTab(ui->PageControlTools);
}

void TForm1::PageControlTNChange(QObject *) {
    showOnlyActiveTab(ui->PageControlTN);
}

void TForm1::PageControlFTPChange(QObject *) {
    showOnlyActiveTab(ui->PageControlFTP);
}

void TForm1::FormResize(QObject *) {
    QWidget *panel = ui->TNPanel;
    QWidget *base = ui->TNBase;
    panel->resize(telnetPanelWidth, telnetPanelHeight);
    const int left = qMax(0, (base->width() - panel->width()) / 2);
    const int top = qMax(0, (qMax(base->height(), panel->height()) - panel->height()) / 2);
    panel->move(left, top);

    const double factor = static_cast<double>(width()) / LastFormWidth;
    ui->FTPhostPanel->setFixedWidth(scaled(ui->FTPhostPanel->width(), factor));
    scaleColumns(ui->ListFTP, factor);

    TLsFilelistView28 *local = ui->LocalFTP;
    local->ColWidthAttr = scaled(local->ColWidthAttr, factor);
    local->ColWidthDate = scaled(local->ColWidthDate, factor);
    local->ColWidthName = scaled(local->ColWidthName, factor);
    local->ColWidthSize = scaled(local->ColWidthSize, factor);
    scaleColumns(local, factor);

    LastFormWidth = width();
}
