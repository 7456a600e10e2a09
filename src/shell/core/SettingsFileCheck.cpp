#include "SettingsFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int bytesPerControl = 16;

bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7f;
}

QString freeName(const QString &path) {
    const QString base = path + QStringLiteral(".bad");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QString::number(n);
    return name;
}

QString unreadable(const QString &path, const QString &why) {
    return QStringLiteral("The settings file %1 cannot be read (%2); the program starts with the "
                          "default settings")
        .arg(path, why);
}

} // namespace

bool looksLikeText(const QByteArray &bytes) {
    if (bytes.contains('\0'))
        return false;
    const auto controls = std::count_if(bytes.begin(), bytes.end(),
                                        [](char c) { return isControl(static_cast<uchar>(c)); });
    return controls * bytesPerControl <= bytes.size();
}

QStringList checkSettingsFile(const QString &path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {unreadable(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {unreadable(path, file.errorString())};
    file.close();
    if (looksLikeText(bytes))
        return {};

    const QString kept = freeName(path);
    if (!file.rename(kept))
        return {QStringLiteral("The settings file %1 is not a text file and cannot be kept as %2 "
                               "(%3); the program starts with the default settings")
                    .arg(path, kept, file.errorString())};
    return {QStringLiteral("The settings file %1 is not a text file; it is kept as %2, and the "
                           "program starts with the default settings")
                .arg(path, kept)};
}
