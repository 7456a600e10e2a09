/*
 * Links the navigation bar, the page groups and the page controls of the main window. A new group
 * in OutBar1 is passed on to GroupBar1, whose own change signal then prepares the page that
 * appears; a button in the bar picks a page inside the group through showPage. Whichever way a
 * page control changes, its handler hides the other tabs. FormResize scales the remote pane and
 * both file lists by the ratio of the new window width to LastFormWidth, so each call builds on
 * the widths the previous one left.
 */
#include "Navigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "Application.h"
#include "CppWebBrowser.h"
#include "DCBorderedPanel.h"
#include "DCOutBar.h"
#include "LsFileExplorer.h"
#include "MAEditEx.h"
#include "SiLang.h"

namespace {

// The values are the group positions in both OutBar1 and GroupBar1, since one index is handed from
// the first to the second. Reordering the groups in either bar means reordering this list.
enum Group { GroupConfiguration, GroupTools, GroupTelnet, GroupFtp, GroupWeb };

constexpr int telnetPanelWidth = 665;
constexpr int telnetPanelHeight = 410;
constexpr int remoteColumnWidths[] = {140, 88, 32};

// Narrowest the remote pane and the rest of the commander get by dragging.
constexpr int minimumPaneWidth = 80;

// The fraction is cut off, not rounded: 32 at a factor of 1.1 gives 35.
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
    // The active tab is made visible first and skipped in the loop, because hiding the current tab
    // would make Qt select another page.
    const int active = pageControl->currentIndex();
    pageControl->setTabVisible(active, true);
    for (int i = 0; i < pageControl->count(); ++i) {
        if (i != active)
            pageControl->setTabVisible(i, false);
    }
}

void scaleColumns(QTreeView *view, double factor) {
    for (int i = 0; i < view->model()->columnCount(); ++i)
        view->setColumnWidth(i, scaled(view->columnWidth(i), factor));
}

// Drags the divider between the remote and the local pane: the remote pane
// keeps a fixed width, which the window's resizing scales.
class PaneDivider : public QObject {
public:
    // The divider owns this filter; the pane is only borrowed and must live as long as the
    // divider.
    PaneDivider(QWidget *divider, QWidget *pane) : QObject(divider), m_pane(pane) {
        divider->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Global coordinates are needed because the divider itself moves as the pane grows;
            // positions relative to it would shift during the drag.
            m_startX = mouse->globalPosition().toPoint().x();
            m_startWidth = m_pane->width();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Moves without the left button are no drag and go on to the divider.
            if (!(mouse->buttons() & Qt::LeftButton))
                return false;
            // In a parent 800 wide the pane may reach 720. In one only 100 wide this gives 20,
            // which the qMax below lifts to 80 so that the upper bound never falls under the lower
            // one.
            const int available = m_pane->parentWidget()->width() - minimumPaneWidth;
            // Measured from the press, not from the last move, so the pane follows the mouse again
            // exactly after it has hit a limit.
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

// The view is copied, but its widgets, the state and the language object are only referred to and
// must outlive this object. Its pointers are used at once, so the widgets must exist already.
Navigation::Navigation(TMainState &state, TsiLang &siLang1, const NavigationView &view)
    : m_state(state), m_siLang1(siLang1), m_view(view) {
    for (int i = 0; i < 3; ++i)
        m_view.ListFTP->setColumnWidth(i, remoteColumnWidths[i]);
    new PaneDivider(m_view.FTPSplitter, m_view.FTPhostPanel);

    connect(m_view.OutBar1, &QToolBox::currentChanged, this,
            guarded([this] { OutBar1Change(m_view.OutBar1); }));
    connect(m_view.OutBar1, &TDCOutBar::buttonClick, this,
            guarded([this](int index, const QString &caption) {
                OutBar1ButtonClick(m_view.OutBar1, index, caption);
            }));
    connect(m_view.GroupBar1, &QStackedWidget::currentChanged, this,
            guarded([this] { GroupBar1Change(m_view.GroupBar1); }));
    // The tabs of hidden pages cannot be clicked; whatever else changes a page
    // keeps the single-tab rule.
    connect(m_view.PageControlCfg, &QTabWidget::currentChanged, this,
            guarded([this] { PageControlCfgChange(m_view.PageControlCfg); }));
    connect(m_view.PageControlTools, &QTabWidget::currentChanged, this,
            guarded([this] { PageControlToolsChange(m_view.PageControlTools); }));
    connect(m_view.PageControlTN, &QTabWidget::currentChanged, this,
            guarded([this] { PageControlTNChange(m_view.PageControlTN); }));
    connect(m_view.PageControlFTP, &QTabWidget::currentChanged, this,
            guarded([this] { PageControlFTPChange(m_view.PageControlFTP); }));
}

// Setting a page from the program raises no change event, so the page
// control's handler is called here.
void Navigation::showPage(QTabWidget *pageControl, QWidget *page, PageChange change) {
    // Calling the handler directly also covers a page that is already current, for which Qt emits
    // no signal. Where the signal does fire, the handler runs twice, which is harmless as it only
    // sets tab visibility.
    pageControl->setCurrentWidget(page);
    (this->*change)(nullptr);
}

// The standard-scripts page with the chosen action's title and instructions.
void Navigation::showInstructions(const QString &title,
                                  std::initializer_list<const char *> messages) {
    showPage(m_view.PageControlTN, m_view.TabTN1, &Navigation::PageControlTNChange);
    m_view.TitelTN->setText(title);
    m_view.MemoTN->clear();
    for (const char *id : messages)
        m_view.MemoTN->appendPlainText(m_siLang1.GetText(QString::fromLatin1(id)));
}

// The user-scripts page offers the scripts of the script editor, none chosen.
void Navigation::showUserScripts() {
    showPage(m_view.PageControlTN, m_view.TabTN2, &Navigation::PageControlTNChange);
    QStringList names;
    for (int i = 0; i < m_view.CfgScriptListe2->count(); ++i)
        names << m_view.CfgScriptListe2->itemText(i);
    m_view.TNScriptListe->clear();
    m_view.TNScriptListe->addItems(names);
    // Adding items to an empty combo box makes Qt select the first one; this takes that choice
    // back.
    m_view.TNScriptListe->setCurrentIndex(-1);
}

void Navigation::OutBar1Change(QObject *) {
    m_view.GroupBar1->SetActiveGroupIndex(m_view.OutBar1->ActiveGroupIndex());
}

void Navigation::OutBar1ButtonClick(QObject *, int itemIndex, const QString &itemCaption) {
    // The item index counts within the active group, so the same number means something else in
    // each case. An index without a branch does nothing.
    switch (m_view.OutBar1->ActiveGroupIndex()) {
    case GroupConfiguration:
        if (itemIndex == 0)
            showPage(m_view.PageControlCfg, m_view.TabCfgLan, &Navigation::PageControlCfgChange);
        else if (itemIndex == 1)
            showPage(m_view.PageControlCfg, m_view.TabCfgScript, &Navigation::PageControlCfgChange);
        break;
    case GroupTools:
        if (itemIndex == 0)
            showPage(m_view.PageControlTools, m_view.TabTools1,
                     &Navigation::PageControlToolsChange);
        else if (itemIndex == 1)
            showPage(m_view.PageControlTools, m_view.TabTools2,
                     &Navigation::PageControlToolsChange);
        else if (itemIndex == 2)
            showPage(m_view.PageControlTools, m_view.TabTools3,
                     &Navigation::PageControlToolsChange);
        break;
    case GroupTelnet:
        // Checked before the mode is stored, so this method puts only 0 to 3 into TelnetMode and
        // an unknown button leaves the previous mode and page alone.
        if (itemIndex < 0 || itemIndex > 3)
            break;
        m_state.TelnetMode = itemIndex;
        if (itemIndex == 0)
            showInstructions(itemCaption, {"Mount1", "Mount2", "Mount3"});
        else if (itemIndex == 1)
            showInstructions(itemCaption, {"Unmount1", "Unmount2"});
        else if (itemIndex == 2)
            showInstructions(itemCaption, {"Format1", "Format2", "Format3"});
        else
            showUserScripts();
        break;
    case GroupFtp:
        if (itemIndex == 0) {
            showPage(m_view.PageControlFTP, m_view.TabCommander, &Navigation::PageControlFTPChange);
        } else if (itemIndex == 1) {
            showPage(m_view.PageControlFTP, m_view.TabRecordings,
                     &Navigation::PageControlFTPChange);
            // Each visit to this page replaces the path with the folder the local pane shows now.
            m_view.MoviePath->setText(m_view.LocalFTP->Directory());
        }
        break;
    case GroupWeb:
        if (itemIndex == 0)
            m_view.WebBrowser->Navigate2(m_view.CfgDreamIP->text());
        else if (itemIndex == 1)
            m_view.WebBrowser->GoBack();
        else if (itemIndex == 2)
            m_view.WebBrowser->GoForward();
        else if (itemIndex == 3)
            m_view.WebBrowser->Refresh();
        break;
    default:
        break;
    }
}

void Navigation::GroupBar1Change(QObject *) {
    switch (m_view.GroupBar1->ActiveGroupIndex()) {
    case GroupConfiguration:
        scrollToEnd(m_view.CfgProtokoll);
        break;
    case GroupTools: {
        scrollToEnd(m_view.ToolsMemo);
        // The equipment ticked on the configuration page decides what can be chosen here: with
        // only CF ticked, IDF3 and the run button are enabled and the other three choices are not.
        const bool usb = m_view.CfgUSB->isChecked();
        const bool cf = m_view.CfgCF->isChecked();
        const bool hdd = m_view.CfgHDD->isChecked();
        m_view.IDF1->setEnabled(usb);
        m_view.IDF2->setEnabled(usb);
        m_view.IDF3->setEnabled(cf);
        m_view.IDF4->setEnabled(hdd);
        m_view.RunInstDF->setEnabled(usb || cf || hdd);
        break;
    }
    case GroupTelnet: {
        const std::pair<QCheckBox *, QCheckBox *> drives[] = {{m_view.TN_USB, m_view.CfgUSB},
                                                              {m_view.TN_CF, m_view.CfgCF},
                                                              {m_view.TN_HDD, m_view.CfgHDD}};
        for (const auto &[box, equipment] : drives)
            box->setEnabled(equipment->isChecked());
        // A drive that is no longer available also loses its tick, so no disabled box stays
        // selected. This must follow the loop above, which sets the enabled state it reads.
        for (const auto &drive : drives) {
            if (!drive.first->isEnabled())
                drive.first->setChecked(false);
        }
        // Centres the telnet panel for the page now shown. With an unchanged window width the
        // factor is 1 and the other widths stay as they are.
        FormResize(nullptr);
        break;
    }
    case GroupFtp:
        scrollToEnd(m_view.MemoFTP);
        // Without a session the old remote listing would be out of date, so it is emptied and the
        // caption says why.
        if (!m_state.FtpConnected) {
            m_view.ListFTP->clear();
            m_view.FTPCurDir->setCaption(QStringLiteral("FTP not connected"));
        }
        m_view.ListFTP->setEnabled(m_state.FtpConnected);
        m_view.FTPUpload->setEnabled(m_state.FtpConnected);
        m_view.FTPDownload->setEnabled(m_state.FtpConnected);
        break;
    case GroupWeb:
        // Showing the web group loads the box's start address again, whatever page the browser was
        // on before.
        m_view.WebBrowser->Navigate2(m_view.CfgDreamIP->text());
        break;
    default:
        break;
    }
}

void Navigation::PageControlCfgChange(QObject *) {
    showOnlyActiveTab(m_view.PageControlCfg);
}

void Navigation::PageControlToolsChange(QObject *) {
    showOnlyActiveTab(m_view.PageControlTools);
}

void Navigation::PageControlTNChange(QObject *) {
    showOnlyActiveTab(m_view.PageControlTN);
}

void Navigation::PageControlFTPChange(QObject *) {
    showOnlyActiveTab(m_view.PageControlFTP);
}

void Navigation::FormResize(QObject *) {
    QWidget *panel = m_view.TNPanel;
    QWidget *base = m_view.TNBase;
    panel->resize(telnetPanelWidth, telnetPanelHeight);
    // A base 800 wide gives (800 - 665) / 2 = 67; a base narrower than the panel gives 0, so the
    // panel's left edge stays reachable.
    const int left = qMax(0, (base->width() - panel->width()) / 2);
    const int top = qMax(0, (qMax(base->height(), panel->height()) - panel->height()) / 2);
    panel->move(left, top);

    // LastFormWidth must not be zero here. Going from 800 to 1000 gives 1.25, which turns a column
    // of 140 into 175. The pane's current width is the base, so a width set by dragging is scaled
    // too.
    const double factor = static_cast<double>(m_view.window->width()) / LastFormWidth;
    m_view.FTPhostPanel->setFixedWidth(scaled(m_view.FTPhostPanel->width(), factor));
    scaleColumns(m_view.ListFTP, factor);

    TLsFilelistView28 *local = m_view.LocalFTP;
    // The list's own width settings take the same factor as its visible columns, which keeps the
    // two in proportion.
    local->ColWidthAttr = scaled(local->ColWidthAttr, factor);
    local->ColWidthDate = scaled(local->ColWidthDate, factor);
    local->ColWidthName = scaled(local->ColWidthName, factor);
    local->ColWidthSize = scaled(local->ColWidthSize, factor);
    scaleColumns(local, factor);

    // Stored last, after everything has used the old value. Without it the next call would apply
    // this change again to widths already scaled.
    LastFormWidth = m_view.window->width();
}
