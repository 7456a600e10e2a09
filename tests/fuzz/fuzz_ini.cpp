// The ini store on any file content: every read works, and a write of one
// key changes nothing else that a read finds and no other line's bytes. The
// first three bytes pick the section, the key and the value; the rest is the
// file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QFile>

#include "FuzzFile.h"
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
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    const QString path = fuzzFile(QStringLiteral("fuzz.ini"), file);

    TIniFile ini(path);
    // One read for the choices: a large file costs each read in full.
    const TIniContent content = ini.Read();
    const QStringList sections =
        content.ReadSections() + QStringList{"S", "s", " New ", QString(QChar(0xFEFF)) + "S"};
    const QString section = pick(sections, data[0]);
    const QStringList keys = content.ReadSection(section) + QStringList{"k", "K ", "new", "a]"};
    const QString key = pick(keys, data[1]);
    const QStringList values = {"v", "", " padded ", "two\r\nlines", QStringLiteral("ä"), "=x"};
    const QString value = pick(values, data[2]);
    content.ReadInteger(section, key, 0);
    content.ValueExists(section, key);

    const IniMeaning expected = writeAndExpect(ini, section, key, value);
    if (!(readIniMeaning(ini) == expected))
        std::abort();
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || !onlyTheWrittenLineChanged(file, written.readAll()))
        std::abort();
    return 0;
}
