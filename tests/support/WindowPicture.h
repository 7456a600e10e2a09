#pragma once

// Saves a picture of a window for the screenshot tools: under X through
// ImageMagick's import, which also gets what Qt does not draw itself (the
// browser's page); without a display or import rendered by Qt.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QWidget>

inline bool saveWindowPicture(QWidget *window, const QString &file) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") &&
        !QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        const QStringList arguments{QStringLiteral("-window"), QString::number(window->winId()),
                                    file};
        return QProcess::execute(QStringLiteral("import"), arguments) == 0;
    }
    return window->grab().save(file);
}
