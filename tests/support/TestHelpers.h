#pragma once

// Small helpers the window tests and benchmarks share: whole files, a tree
// widget as text, and the process's memory figures.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

inline bool writeWholeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readWholeFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line per node, in tree order, indented by two blanks per level.
inline QStringList treeLines(const QTreeWidget *tree) {
    QStringList lines;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *node,
                                                                 int level) {
        lines << QString(level * 2, QLatin1Char(' ')) + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// The first node of any level with exactly this text.
inline QTreeWidgetItem *treeNode(const QTreeWidget *tree, const QString &text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1.
inline qint64 processStatusKiB(const char *field) {
    for (const QByteArray &line : readWholeFile(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
