/*
 * Wraps Qt's file dialog for choosing one existing file. Execute translates the filter text
 * through nameFilters and writes FileName only after a confirmed choice.
 */
#include "OpenDialog.h"

#include <QFileDialog>

#include "MessageBoxes.h"

TOpenDialog::TOpenDialog(QObject *owner) : QObject(owner) {}

bool TOpenDialog::Execute() {
    RestoreDefaultCursor();
    // An owner that is not a widget casts to null, leaving the dialog without a parent.
    QFileDialog dialog(qobject_cast<QWidget *>(parent()), QString(), InitialDir);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFilters(Filter));
    // The description names its patterns already.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(DefaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

QStringList TOpenDialog::nameFilters(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // "Text files|*.txt;*.log" becomes "Text files (*.txt *.log)"; a last description without
    // patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return entries;
}
