#pragma once

// Small helpers the tests, show programs and benchmarks share: whole files,
// large patterned files and their digests, a tree widget as text, a double
// click, and the process's memory figures.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>

inline bool writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Empty when the file cannot be read.
inline QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files and folders named by their bytes, for names that are not UTF-8
// (QFile would write them as UTF-8).
inline std::filesystem::path bytePath(const QByteArray &path) {
    return std::filesystem::path(path.toStdString());
}

inline bool writeFileAtBytes(const QByteArray &path, const QByteArray &data) {
    std::ofstream file(bytePath(path), std::ios::binary);
    return file.write(data.constData(), data.size()).good();
}

inline QByteArray readFileAtBytes(const QByteArray &path) {
    std::ifstream file(bytePath(path), std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return QByteArray::fromStdString(data);
}

inline bool makeFolderAtBytes(const QByteArray &path) {
    std::error_code error;
    return std::filesystem::create_directory(bytePath(path), error);
}

inline bool existsAtBytes(const QByteArray &path) {
    std::error_code error;
    return std::filesystem::exists(bytePath(path), error);
}

// Bytes that no pattern of the code under test could fake.
inline QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A file of size bytes in a pattern of its seed, written a MiB at a time;
// each MiB starts with its own number, so a shifted copy differs.
inline bool writePatternedFile(const QString &path, qint64 size, int seed = 0) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31 + i / 4093 + seed) & 0xff);
    for (qint64 written = 0; written < size; written += block.size()) {
        block[0] = char(written >> 20);
        if (file.write(block.constData(), qMin<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

// The SHA-256 of the files read one after the other, in pieces; empty when
// one of them cannot be read.
inline QByteArray fileDigest(const QStringList &paths) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return QByteArray();
    }
    return hash.result().toHex();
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

// The whole sequence a mouse delivers for a double click: the first click
// selects, the second is the double click.
inline void doubleClick(QWidget *widget, const QPoint &pos) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1.
inline qint64 processStatusKiB(const char *field) {
    for (const QByteArray &line : readFile(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
