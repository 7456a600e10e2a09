// The ini store on any file content: every read works, and a write of one
// key changes nothing else that a read finds. The first three bytes pick the
// section, the key and the value; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "IniFile.h"
#include "IniMeaning.h"

namespace {

QString pick(const QStringList &names, uint8_t choice) {
    return names[choice % names.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    // Every rewrite is synced to disc; in memory that costs little.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/tavrel-fuzz-ini-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tavrel-fuzz-ini-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data) + 3, qint64(size - 3));
    }

    TIniFile ini(path);
    const QStringList sections =
        ini.ReadSections() + QStringList{"S", "s", " New ", QString(QChar(0xFEFF)) + "S"};
    const QString section = pick(sections, data[0]);
    const QStringList keys = ini.ReadSection(section) + QStringList{"k", "K ", "new", "a]"};
    const QString key = pick(keys, data[1]);
    const QStringList values = {"v", "", " padded ", "two\r\nlines", QStringLiteral("ä"), "=x"};
    const QString value = pick(values, data[2]);
    ini.ReadInteger(section, key, 0);
    ini.ValueExists(section, key);

    const IniMeaning expected = writeAndExpect(ini, section, key, value);
    if (!(readIniMeaning(ini) == expected))
        std::abort();
    return 0;
}
