#pragma once

#include <QString>
#include <optional>

#include "ModalDialog.h"
#include "ui_SucheIP.h"

class TsiLang;
struct FPING;
struct TSweepRange;

// The network search dialog: probes one host number after the other in the
// PC's /24, lists every host that answers and selects the one whose name
// holds the name looked for. A hidden trace route lists the routers on the
// way to a typed host.
class TSucheIPDlg : public ModalDialog, public Ui::TSucheIPDlg {
    Q_OBJECT

public:
    explicit TSucheIPDlg(QWidget *owner);

    // Set by the caller before showing: the name looked for, and the PC's own
    // dotted address (or the empty text).
    QString SearchName;
    QString LocalAddress;
    // The fourth number of LocalAddress, set at showing; the sweep skips it.
    long OwnHost = 0;
    // A sweep runs and no stop was asked for.
    bool Searching = false;
    // Set by a double click on "bis"; never cleared.
    bool TraceUnlocked = false;

    TsiLang *siLang1 = nullptr;

    // The address of the selected row; empty when the table has no rows or
    // none is selected. The caller takes it after the dialog closed with 1.
    QString SelectedAddress() const;

    void FormShow(QObject *sender) override;
    // Starts a sweep, or asks the running one to stop.
    void StartClick(QObject *sender);
    // Closing is refused while a sweep runs.
    bool FormCloseQuery();
    void TabelleDblClick(QObject *sender);
    void Label3DblClick(QObject *sender);
    // The trace route, once unlocked.
    void EasterEggDblClick(QObject *sender);

    // 1 through OKBtn or a double click on a selected row, 2 through
    // CancelBtn, Escape or the window's close button. A result given while a
    // sweep runs closes the dialog when the sweep has ended; one given during
    // a trace route ends the trace after the hop under way and closes it.
    void done(int result) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Run { Idle, Sweep, Trace };

    void prepareTable();
    void requestStop();
    TSweepRange takeRange();
    long sweep(const TSweepRange &range);
    void endSweep(long reached);
    std::optional<QString> askTraceHost();
    void traceRoute(const QString &host);
    bool traceCancelled();
    int addRow(const FPING &ping, const QString &ttl);
    void endRun();

    Run m_run = Run::Idle;
    std::optional<int> m_pendingResult;
};

extern TSucheIPDlg *SucheIPDlg;
