#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QString crLf = QStringLiteral("\r\n");
const QString lf = QStringLiteral("\n");
const QByteArray utf8Bom("\xEF\xBB\xBF");

QString decode(const QByteArray &bytes) {
    // Every mark left is text: the leading one was taken off before.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Older files may hold Latin-1 bytes that are not valid UTF-8.
    return QString::fromLatin1(bytes);
}

// A missing or unreadable file reads as empty; before a rewrite, an existing
// file that cannot be read is an error, or the rewrite would drop its content.
// The file's lines, the line end it uses (a new file gets CR LF) and whether
// it starts with a byte-order mark.
void load(const QString &fileName, bool forRewrite, QStringList &lines, QString &lineEnd,
          bool &byteOrderMark) {
    lines.clear();
    lineEnd = crLf;
    byteOrderMark = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (forRewrite && file.exists())
            throw EIniFileError(
                QStringLiteral("Cannot read the file %1: %2").arg(fileName, file.errorString()));
        return;
    }
    QByteArray bytes = file.readAll();
    byteOrderMark = bytes.startsWith(utf8Bom);
    if (byteOrderMark)
        bytes.remove(0, utf8Bom.size());
    const QString text = decode(bytes);
    if (!text.isEmpty() && !text.contains(crLf))
        lineEnd = lf;
    lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
}

void save(const QString &fileName, const QStringList &lines, const QString &lineEnd,
          bool byteOrderMark) {
    const bool isNew = !QFile::exists(fileName);
    QSaveFile file(fileName);
    // Unbuffered, so that a write the disc takes only in part is seen: a
    // buffered one reports the whole, and the commit then puts a cut-off
    // file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EIniFileError(
            QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
    // The settings hold the login; a new file is for its owner only. An
    // existing file keeps its permissions (the save file copies them).
    if (isNew)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text;
    for (const QString &line : lines)
        text += line + lineEnd;
    const QByteArray bytes = (byteOrderMark ? utf8Bom : QByteArray()) + text.toUtf8();
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        file.cancelWriting();
        throw EIniFileError(QStringLiteral("Cannot write the file %1: only %2 of %3 bytes reached "
                                           "the disc")
                                .arg(fileName)
                                .arg(qMax<qint64>(0, written))
                                .arg(bytes.size()));
    }
    if (!file.commit())
        throw EIniFileError(
            QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

bool parseSection(const QString &line, QString *name) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

bool parseKey(const QString &line, QString *key, QString *value = nullptr) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return false;
    *key = trimmed.left(equals).trimmed();
    if (value)
        *value = trimmed.mid(equals + 1).trimmed();
    return !key->isEmpty();
}

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int findSection(const QStringList &lines, const QString &section) {
    QString name;
    for (int i = 0; i < lines.size(); ++i) {
        if (parseSection(lines[i], &name) && sameName(name, section.trimmed()))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at index header.
int sectionEnd(const QStringList &lines, int header) {
    QString name;
    int i = header + 1;
    while (i < lines.size() && !parseSection(lines[i], &name))
        ++i;
    return i;
}

int findKey(const QStringList &lines, int header, const QString &key) {
    if (header < 0)
        return -1;
    const int end = sectionEnd(lines, header);
    QString name;
    for (int i = header + 1; i < end; ++i) {
        if (parseKey(lines[i], &name) && sameName(name, key.trimmed()))
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString &text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A line break inside a value would start new lines in the file, that is
// keys or sections nobody wrote.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A name the file would read back as another one (or not at all): every
// write of it would add a line that no read finds, or land in another
// section or key. Names are taken without the blanks around them, as the
// file's own are read.
bool storableSection(const QString &name) {
    return !name.isEmpty() && !name.contains(QLatin1Char(']')) && !hasLineBreak(name);
}

bool storableKey(const QString &name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('=')) &&
           !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('[')) &&
           !hasLineBreak(name);
}

void checkNames(const QString &fileName, const QString &section, const QString &key) {
    if (!storableSection(section))
        throw EIniFileError(
            QStringLiteral("Cannot write the file %1: \"%2\" cannot be a section name")
                .arg(fileName, section));
    if (!storableKey(key))
        throw EIniFileError(QStringLiteral("Cannot write the file %1: \"%2\" cannot be a key name")
                                .arg(fileName, key));
}

} // namespace

EIniFileError::EIniFileError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString TIniContent::ReadString(const QString &section, const QString &key,
                                const QString &def) const {
    const int line = findKey(m_lines, findSection(m_lines, section), key);
    if (line < 0)
        return def;
    QString name, value;
    parseKey(m_lines[line], &name, &value);
    return value;
}

int TIniContent::ReadInteger(const QString &section, const QString &key, int def) const {
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : def;
}

QStringList TIniContent::ReadSections() const {
    QStringList sections;
    QString name;
    for (const QString &line : m_lines) {
        if (parseSection(line, &name) && !sections.contains(name, Qt::CaseInsensitive))
            sections << name;
    }
    return sections;
}

QStringList TIniContent::ReadSection(const QString &section) const {
    const int header = findSection(m_lines, section);
    if (header < 0)
        return {};
    QStringList keys;
    QString key;
    const int end = sectionEnd(m_lines, header);
    for (int i = header + 1; i < end; ++i) {
        if (parseKey(m_lines[i], &key))
            keys << key;
    }
    return keys;
}

bool TIniContent::SectionExists(const QString &section) const {
    return findSection(m_lines, section) >= 0;
}

bool TIniContent::ValueExists(const QString &section, const QString &key) const {
    return findKey(m_lines, findSection(m_lines, section), key) >= 0;
}

void TIniContent::WriteString(const QString &section, const QString &key, const QString &value) {
    checkNames(m_fileName, section.trimmed(), key.trimmed());
    m_changed = true;
    const QString entry = key.trimmed() + QLatin1Char('=') + oneLine(value);
    const int header = findSection(m_lines, section);
    if (header < 0) {
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
        return;
    }
    const int existing = findKey(m_lines, header, key);
    if (existing >= 0) {
        m_lines[existing] = entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay put.
    int insertAt = sectionEnd(m_lines, header);
    while (insertAt > header + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, entry);
}

void TIniContent::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniContent::EraseSection(const QString &section) {
    const int header = findSection(m_lines, section);
    if (header < 0)
        return;
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(m_lines, header));
    m_changed = true;
}

void TIniContent::DeleteKey(const QString &section, const QString &key) {
    const int line = findKey(m_lines, findSection(m_lines, section), key);
    if (line < 0)
        return;
    m_lines.removeAt(line);
    m_changed = true;
}

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

TIniContent TIniFile::Read() const {
    TIniContent content;
    content.m_fileName = m_fileName;
    load(m_fileName, false, content.m_lines, content.m_lineEnd, content.m_byteOrderMark);
    return content;
}

void TIniFile::Update(const std::function<void(TIniContent &)> &change) {
    TIniContent content;
    content.m_fileName = m_fileName;
    load(m_fileName, true, content.m_lines, content.m_lineEnd, content.m_byteOrderMark);
    change(content);
    if (content.m_changed)
        save(m_fileName, content.m_lines, content.m_lineEnd, content.m_byteOrderMark);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    return Read().ReadString(section, key, def);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const {
    return Read().ReadInteger(section, key, def);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    Update([&](TIniContent &content) { content.WriteString(section, key, value); });
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSections() const {
    return Read().ReadSections();
}

QStringList TIniFile::ReadSection(const QString &section) const {
    return Read().ReadSection(section);
}

bool TIniFile::SectionExists(const QString &section) const {
    return Read().SectionExists(section);
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const {
    return Read().ValueExists(section, key);
}

void TIniFile::EraseSection(const QString &section) {
    Update([&](TIniContent &content) { content.EraseSection(section); });
}

void TIniFile::DeleteKey(const QString &section, const QString &key) {
    Update([&](TIniContent &content) { content.DeleteKey(section, key); });
}
