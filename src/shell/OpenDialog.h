#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The open-file dialog: the caller sets the filter, the default extension
// and the first folder, calls Execute and on true reads FileName.
class TOpenDialog : public QObject {
    Q_OBJECT
    // Set by the language tables ("filter" rows).
    Q_PROPERTY(QString filter MEMBER Filter)

public:
    explicit TOpenDialog(QObject *owner = nullptr);

    // Pairs of a description and its patterns, all separated by "|"; the
    // patterns of one entry separated by ";": "Text files|*.txt;*.log".
    QString Filter;
    // Added to a typed name without an extension.
    QString DefaultExt;
    // Empty: the working folder.
    QString InitialDir;
    // The chosen file's full path.
    QString FileName;

    // Shows the dialog, modal to the owner's window; true when a file was
    // chosen. Cancel keeps FileName.
    bool Execute();

    // The filter as the entries of a file dialog, "description (patterns)".
    static QStringList nameFilters(const QString &filter);
};
