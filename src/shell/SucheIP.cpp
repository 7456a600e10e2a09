#include "SucheIP.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

#include "ConnectionCheck.h"
#include "Edit.h"
#include "FormLanguage.h"
#include "MessageBoxes.h"
#include "NetworkSearch.h"
#include "Ping.h"
#include "SiLang.h"

TSucheIPDlg *SucheIPDlg = nullptr;

namespace {

// The wait adds up over a sweep: if each of 200 silent hosts takes the full 60 ms, that makes 12
// s.
constexpr int sweepTimeoutMs = 60;
constexpr int traceTimeoutMs = 5000;

// A name set aside for examples (RFC 2606).
const QString traceExampleHost = QStringLiteral("www.example.com");

enum Column { AddressColumn, PingColumn, TtlColumn, NameColumn };

void setOverrideCursor(Qt::CursorShape shape) {
    // Qt stacks override cursors. Changing the top one instead of pushing another keeps the busy
    // and the forbidden cursor of one sweep to a single entry, so one restore is enough to remove
    // it.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
}

// The shared input dialog in the trace route's colours, widened so that the
// prompt shows whole, for one question; it returns to its own look after.
class TraceDress {
public:
    // The current look is copied in the initializers, before the body changes anything.
    // WA_SetPalette tells whether the dialog has a palette of its own; if not, the destructor
    // hands back a default QPalette so that it inherits again.
    TraceDress(TEditDlg &dialog, const QString &prompt)
        : m_dialog(dialog), m_palette(dialog.palette()),
          m_ownPalette(dialog.testAttribute(Qt::WA_SetPalette)),
          m_autoFill(dialog.autoFillBackground()), m_size(dialog.size()) {
        m_dialog.setWindowTitle(QStringLiteral("CONGRATULATION! YOU HAVE FOUND THE EASTEREGG"));
        QPalette yellow = m_palette;
        yellow.setColor(QPalette::Window, Qt::yellow);
        m_dialog.setPalette(yellow);
        m_dialog.setAutoFillBackground(true);
        m_dialog.Label1->setText(prompt);
        m_dialog.Edit1->clear();
        // A prompt 300 pixels wide in a label of 200 gives 100 extra; one that fits gives 0, so
        // the dialog does not shrink. The amount is kept because the destructor has to take back
        // exactly as much.
        m_extra = std::max(0, m_dialog.Label1->fontMetrics().horizontalAdvance(prompt) -
                                  m_dialog.Label1->width());
        m_dialog.setFixedSize(m_size.width() + m_extra, m_size.height());
        widen(m_extra);
    }
    ~TraceDress() {
        widen(-m_extra);
        // A geometry report of the showing still on its way would undo the size.
        QGuiApplication::sync();
        m_dialog.setFixedSize(m_size);
        m_dialog.setWindowTitle(QStringLiteral("Editor"));
        m_dialog.setPalette(m_ownPalette ? m_palette : QPalette());
        m_dialog.setAutoFillBackground(m_autoFill);
    }
    TraceDress(const TraceDress &) = delete;
    TraceDress &operator=(const TraceDress &) = delete;

private:
    // The text column grows by extra pixels, the buttons move along.
    void widen(int extra) {
        const std::initializer_list<QWidget *> growing{m_dialog.Bevel1, m_dialog.Label1,
                                                       m_dialog.Edit1};
        for (QWidget *grows : growing)
            grows->resize(grows->width() + extra, grows->height());
        for (QWidget *moves : {m_dialog.OKBtn, m_dialog.CancelBtn})
            moves->move(moves->x() + extra, moves->y());
    }

    TEditDlg &m_dialog;
    QPalette m_palette;
    bool m_ownPalette;
    bool m_autoFill;
    QSize m_size;
    int m_extra = 0;
};

} // namespace

TSucheIPDlg::TSucheIPDlg(QWidget *owner) : ModalDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    prepareTable();
    Gauge1->SetForeColor(QColor(0, 128, 0));
    Gauge1->SetBackColor(palette().color(QPalette::Button));
    connect(Start, &QPushButton::clicked, this, [this] { StartClick(Start); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    // Double clicks arrive through eventFilter. For the table the filter sits on the viewport,
    // since that is the widget in which an item view receives its mouse events.
    EasterEgg->installEventFilter(this);
    Label3->installEventFilter(this);
    Tabelle->viewport()->installEventFilter(this);
    siLang1 = attachFormLanguage(this, QStringLiteral("TSucheIPDlg"), ownerDispatcher(owner));
}

void TSucheIPDlg::prepareTable() {
    Tabelle->setColumnWidth(AddressColumn, 100);
    Tabelle->setColumnWidth(PingColumn, 60);
    Tabelle->setColumnWidth(TtlColumn, 50);
    Tabelle->setColumnWidth(NameColumn, 160);
    for (int column = 0; column < Tabelle->columnCount(); ++column) {
        const bool centred = column == PingColumn || column == TtlColumn;
        Tabelle->horizontalHeaderItem(column)->setTextAlignment(
            centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The selected row stays marked while another control has the focus.
    QPalette palette = Tabelle->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    Tabelle->setPalette(palette);
}

QString TSucheIPDlg::SelectedAddress() const {
    const QList<QTableWidgetItem *> selected = Tabelle->selectedItems();
    if (Tabelle->rowCount() == 0 || selected.isEmpty())
        return QString();
    const QTableWidgetItem *address = Tabelle->item(selected.first()->row(), AddressColumn);
    return address ? address->text() : QString();
}

void TSucheIPDlg::FormShow(QObject *) {
    OKBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    Searching = false;
    Start->setText(siLang1->GetText(QStringLiteral("Suche")));
    Tabelle->setRowCount(0);
    setWindowTitle(siLang1->GetText(QStringLiteral("WinCaption")) + SearchName);
    Gauge1->SetRange(0, 254);
    Gauge1->SetProgress(0);
    const TLocalNetwork network = localNetwork(LocalAddress);
    if (network.valid())
        OwnHost = network.ownHost;
    // sweep appends the host number directly to this text, so it has to end in the dot.
    Basis->setText(network.base);
}

void TSucheIPDlg::StartClick(QObject *) {
    // Entered again from processEvents inside sweep when the button is clicked during a run: the
    // second click asks for the stop; a third one before the loop has ended finds Searching false
    // but m_run still Sweep, and does nothing.
    if (Searching) {
        requestStop();
        return;
    }
    // A stopped sweep still finishing its probe, or a trace route, runs.
    if (m_run != Run::Idle)
        return;
    Tabelle->setRowCount(0);
    if (!sweepHasLocalAddress(LocalAddress)) {
        ShowInfo(siLang1->GetText(QStringLiteral("NoLocalIP")));
        return;
    }
    // Both are set before the processEvents below; otherwise a waiting second click would start
    // another sweep inside this one.
    m_run = Run::Sweep;
    Searching = true;
    PingTimeout = sweepTimeoutMs;
    OKBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    Start->setText(siLang1->GetText(QStringLiteral("Abbruch")));
    setOverrideCursor(Qt::BusyCursor);
    QApplication::processEvents();

    const TSweepRange range = takeRange();
    SearchName = SearchName.toUpper();
    Gauge1->SetRange(int(range.von), int(range.bis));
    Gauge1->SetProgress(int(range.von));
    endSweep(sweep(range));
}

// The probe under way finishes; the sweep ends after it.
void TSucheIPDlg::requestStop() {
    Searching = false;
    Start->setText(QStringLiteral("Start"));
    setOverrideCursor(Qt::ForbiddenCursor);
}

// The fields' numbers in range and order; a field whose number changed shows
// the new one.
TSweepRange TSucheIPDlg::takeRange() {
    const long von = leadingInteger(Von->text());
    const long bis = leadingInteger(Bis->text());
    const TSweepRange range = sweepRange(von, bis);
    if (range.von != von)
        Von->SetText(QString::number(range.von));
    if (range.bis != bis)
        Bis->SetText(QString::number(range.bis));
    return range;
}

// Probes every host number of the range but the skipped ones; returns the
// number at which it ended, past the range when none stopped it.
long TSucheIPDlg::sweep(const TSweepRange &range) {
    // For the range 10 to 20 an undisturbed loop returns 21. A stop asked for in the events just
    // before probe 15 still lets that probe run and add its row, then 15 is returned.
    long host = range.von;
    for (; host <= range.bis; ++host) {
        if (sweepSkips(host, OwnHost))
            continue;
        Gauge1->SetProgress(int(host));
        // A stop request or a double click runs here.
        QApplication::processEvents();
        FPING ping;
        ping.Address = Basis->text() + QString::number(host);
        ping.TraceMode = false;
        if (Ping(ping, true) >= 0) {
            const int row = addRow(ping, QString::number(ping.Ttl));
            if (nameSelectsRow(ping.LookupName, SearchName))
                Tabelle->selectRow(row);
        }
        if (!Searching)
            break;
    }
    return host;
}

void TSucheIPDlg::endSweep(long reached) {
    Gauge1->SetProgress(int(reached));
    // Searching and m_run are still set here, so a late click on Start counts as a stop request;
    // the text it puts on the button is replaced a few lines below.
    QApplication::processEvents();
    RestoreDefaultCursor();
    OKBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    Start->setText(siLang1->GetText(QStringLiteral("Suche")));
    Tabelle->setFocus(Qt::OtherFocusReason);
    Searching = false;
    endRun();
}

int TSucheIPDlg::addRow(const FPING &ping, const QString &ttl) {
    const int row = Tabelle->rowCount();
    Tabelle->insertRow(row);
    const QString texts[] = {ping.Address, QString::number(ping.RoundTrip), ttl, ping.LookupName};
    for (int column = 0; column < Tabelle->columnCount(); ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        if (column == PingColumn || column == TtlColumn)
            item->setTextAlignment(Qt::AlignCenter);
        Tabelle->setItem(row, column, item);
    }
    return row;
}

bool TSucheIPDlg::FormCloseQuery() {
    // After a stop request, or during a trace route, the close goes on to QDialog, which calls
    // reject; there CancelBtn decides.
    return !Searching;
}

void TSucheIPDlg::closeEvent(QCloseEvent *event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TSucheIPDlg::done(int result) {
    // A later result replaces an earlier one. Parking it does not end the loop: after a double
    // click on a row during a sweep, the dialog closes only once the range is through or a stop
    // was asked for.
    if (m_run != Run::Idle) {
        m_pendingResult = result;
        return;
    }
    QDialog::done(result);
}

// Escape and the window's close button answer like CancelBtn, so not while
// it is disabled.
void TSucheIPDlg::reject() {
    if (CancelBtn->isEnabled())
        done(2);
}

// A result given during the run closes the dialog now.
void TSucheIPDlg::endRun() {
    // Idle is set and the parked result cleared before the dialog closes, so that the next showing
    // starts with neither.
    m_run = Run::Idle;
    if (!m_pendingResult)
        return;
    const int result = *m_pendingResult;
    m_pendingResult.reset();
    QDialog::done(result);
}

bool TSucheIPDlg::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonDblClick ||
        static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == Tabelle->viewport())
        TabelleDblClick(Tabelle);
    else if (watched == Label3)
        Label3DblClick(Label3);
    else if (watched == EasterEgg)
        EasterEggDblClick(EasterEgg);
    return QDialog::eventFilter(watched, event);
}

void TSucheIPDlg::TabelleDblClick(QObject *) {
    if (!SelectedAddress().isEmpty())
        done(1);
}

void TSucheIPDlg::Label3DblClick(QObject *) {
    TraceUnlocked = true;
}

void TSucheIPDlg::EasterEggDblClick(QObject *) {
    // A trace route waits for a sweep to end; a sweep cannot start during one.
    if (!TraceUnlocked || m_run != Run::Idle || !EditDlg)
        return;
    // The question is put before m_run changes, so cancelling needs no clean-up. An empty text
    // confirmed in the dialog still counts as a host and goes on to traceRoute.
    const std::optional<QString> host = askTraceHost();
    if (!host)
        return;
    m_run = Run::Trace;
    Start->setEnabled(false);
    Tabelle->setRowCount(0);
    setOverrideCursor(Qt::BusyCursor);
    QApplication::processEvents();
    PingTimeout = traceTimeoutMs;
    traceRoute(*host);
    RestoreDefaultCursor();
    // FormShow does not enable Start, so it has to be done here for the next showing too.
    Start->setEnabled(true);
    endRun();
}

std::optional<QString> TSucheIPDlg::askTraceHost() {
    const TraceDress dress(
        *EditDlg, QStringLiteral("Web Address for trace route (like %1):").arg(traceExampleHost));
    if (EditDlg->ShowModal() != 1)
        return std::nullopt;
    return EditDlg->Edit1->text();
}

// One probe for the destination, then one per hop with a rising TTL until the
// destination answers, the hop limit is reached or the dialog is closed;
// silent hops get no row.
void TSucheIPDlg::traceRoute(const QString &host) {
    FPING target;
    target.LookupName = host;
    target.TraceMode = false;
    if (Ping(target, true) < 0) {
        ShowInfo(QStringLiteral("%1 not found").arg(target.LookupName));
        return;
    }
    OKBtn->setEnabled(false);
    if (traceCancelled())
        return;
    const QString destination = target.Address;
    for (int hop = 1;; ++hop) {
        FPING ping;
        ping.LookupName = host;
        ping.Ttl = hop;
        ping.TraceMode = true;
        const bool answered = Ping(ping, true) >= 0;
        if (answered)
            addRow(ping, traceTtlText(ping.Ttl, hop));
        if (traceCancelled() || !traceGoesOn(hop, answered && ping.Address == destination))
            return;
    }
}

// Runs the events that came during the probe, whether or not it was
// answered, so that a silent hop holds the window no longer than its own
// wait; Cancel or closing the dialog among them ends the trace here.
bool TSucheIPDlg::traceCancelled() {
    QApplication::processEvents();
    return m_pendingResult.has_value();
}
