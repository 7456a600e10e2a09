#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray crLf("\r\n");
const QByteArray utf8Bom("\xEF\xBB\xBF");

QString folded(const QString &name) {
    return name.trimmed().toCaseFolded();
}

bool isBlank(const QString &line) {
    return line.trimmed().isEmpty();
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

using IniParts::Line;
using IniParts::Section;

// A missing or unreadable file reads as empty; before a rewrite, an existing
// file that cannot be read is an error, or the rewrite would drop its content.
QByteArray readBytes(const QString &fileName, bool forRewrite) {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    if (forRewrite && file.exists())
        throw EIniFileError(
            QStringLiteral("Cannot read the file %1: %2").arg(fileName, file.errorString()));
    return {};
}

void writeBytes(const QString &fileName, const QByteArray &bytes) {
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

// Each line on its own: a file edited over the years can hold Latin-1 lines
// beside UTF-8 ones, and one of them must not decide how the others read.
// Every mark left is text: the leading one was taken off before.
Line decodeLine(QByteArrayView bytes, QStringDecoder &utf8) {
    utf8.resetState();
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return {text, false};
    return {QString::fromLatin1(bytes), true};
}

// Blank lines at the end of a section belong to its tail; a header is never
// blank, so it stays.
void moveBlankEndToTail(Section &section) {
    while (!section.lines.isEmpty() && isBlank(section.lines.constLast().text))
        section.blankTail.prepend(section.lines.takeLast());
}

// The line of the first key of that name in the section, or -1.
qsizetype findKey(const Section &section, const QString &key) {
    if (!section.keys) {
        // From the end, so that the first line of a name is the one kept.
        QHash<QString, qsizetype> keys;
        QString name;
        for (qsizetype i = section.lines.size() - 1; i >= 0; --i) {
            if (parseKey(section.lines[i].text, &name))
                keys.insert(name.toCaseFolded(), i);
        }
        section.keys = std::move(keys);
    }
    return section.keys->value(folded(key), -1);
}

} // namespace

EIniFileError::EIniFileError(const QString &message) : std::runtime_error(message.toStdString()) {}

void TIniContent::load(const QString &fileName, bool forRewrite) {
    m_fileName = fileName;
    const QByteArray bytes = readBytes(fileName, forRewrite);
    m_byteOrderMark = bytes.startsWith(utf8Bom);
    QByteArrayView text(bytes);
    if (m_byteOrderMark)
        text = text.sliced(utf8Bom.size());
    // A new file gets CR LF, and so does one that holds it anywhere.
    m_lineEnd = !text.isEmpty() && !text.contains(crLf) ? QByteArray("\n") : crLf;

    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    m_sections = {Section()};
    QString name;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView bytesOfLine = text.sliced(start, end - start);
        if (bytesOfLine.endsWith('\r'))
            bytesOfLine.chop(1);
        start = end + 1;
        Line line = decodeLine(bytesOfLine, utf8);
        if (parseSection(line.text, &name)) {
            moveBlankEndToTail(m_sections.last());
            m_sections.append(Section{name, {std::move(line)}, {}, {}});
        } else {
            m_sections.last().lines.append(std::move(line));
        }
    }
    moveBlankEndToTail(m_sections.last());
    indexSections();
}

void TIniContent::save() const {
    QByteArray bytes = m_byteOrderMark ? utf8Bom : QByteArray();
    const auto append = [&](const QList<Line> &lines) {
        for (const Line &line : lines) {
            bytes += line.latin1 ? line.text.toLatin1() : line.text.toUtf8();
            bytes += m_lineEnd;
        }
    };
    for (const Section &section : m_sections) {
        append(section.lines);
        append(section.blankTail);
    }
    writeBytes(m_fileName, bytes);
}

void TIniContent::indexSections() {
    m_sectionIndex.clear();
    for (qsizetype i = m_sections.size() - 1; i >= 1; --i)
        m_sectionIndex.insert(m_sections[i].name.toCaseFolded(), i);
}

const Section *TIniContent::findSection(const QString &name) const {
    const qsizetype index = m_sectionIndex.value(folded(name), -1);
    return index < 0 ? nullptr : &m_sections[index];
}

Section *TIniContent::findSection(const QString &name) {
    const qsizetype index = m_sectionIndex.value(folded(name), -1);
    return index < 0 ? nullptr : &m_sections[index];
}

QString TIniContent::ReadString(const QString &section, const QString &key,
                                const QString &def) const {
    const Section *found = findSection(section);
    const qsizetype line = found ? findKey(*found, key) : -1;
    if (line < 0)
        return def;
    QString name, value;
    parseKey(found->lines[line].text, &name, &value);
    return value;
}

int TIniContent::ReadInteger(const QString &section, const QString &key, int def) const {
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : def;
}

bool TIniContent::ReadBool(const QString &section, const QString &key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList TIniContent::ReadSections() const {
    QStringList sections;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        // The first section of each name, as the index holds them.
        if (m_sectionIndex.value(m_sections[i].name.toCaseFolded()) == i)
            sections << m_sections[i].name;
    }
    return sections;
}

QStringList TIniContent::ReadSection(const QString &section) const {
    const Section *found = findSection(section);
    if (!found)
        return {};
    QStringList keys;
    QString key;
    for (const Line &line : found->lines) {
        if (parseKey(line.text, &key))
            keys << key;
    }
    return keys;
}

bool TIniContent::SectionExists(const QString &section) const {
    return findSection(section) != nullptr;
}

bool TIniContent::ValueExists(const QString &section, const QString &key) const {
    const Section *found = findSection(section);
    return found && findKey(*found, key) >= 0;
}

void TIniContent::WriteString(const QString &section, const QString &key, const QString &value) {
    checkNames(m_fileName, section.trimmed(), key.trimmed());
    m_changed = true;
    Line entry{key.trimmed() + QLatin1Char('=') + oneLine(value), false};
    Section *found = findSection(section);
    if (!found) {
        const QString name = section.trimmed();
        m_sections.append(
            Section{name, {{QLatin1Char('[') + name + QLatin1Char(']'), false}, entry}, {}, {}});
        m_sectionIndex.insert(name.toCaseFolded(), m_sections.size() - 1);
        return;
    }
    const qsizetype existing = findKey(*found, key);
    if (existing >= 0) {
        found->lines[existing] = std::move(entry);
        return;
    }
    // After the section's last non-blank line, so blank separators stay put;
    // the lookup above made the section's index of keys.
    found->lines.append(std::move(entry));
    found->keys->insert(folded(key), found->lines.size() - 1);
}

void TIniContent::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniContent::WriteBool(const QString &section, const QString &key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniContent::EraseSection(const QString &section) {
    const qsizetype index = m_sectionIndex.value(folded(section), -1);
    if (index < 0)
        return;
    m_sections.removeAt(index);
    // A later section of the same name, edited in by hand, is the one read now.
    indexSections();
    m_changed = true;
}

void TIniContent::DeleteKey(const QString &section, const QString &key) {
    Section *found = findSection(section);
    const qsizetype line = found ? findKey(*found, key) : -1;
    if (line < 0)
        return;
    found->lines.removeAt(line);
    found->keys.reset();
    moveBlankEndToTail(*found);
    m_changed = true;
}

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

TIniContent TIniFile::Read() const {
    TIniContent content;
    content.load(m_fileName, false);
    return content;
}

void TIniFile::Update(const std::function<void(TIniContent &)> &change) {
    TIniContent content;
    content.load(m_fileName, true);
    change(content);
    if (content.m_changed)
        content.save();
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    return Read().ReadString(section, key, def);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const {
    return Read().ReadInteger(section, key, def);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const {
    return Read().ReadBool(section, key, def);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    Update([&](TIniContent &content) { content.WriteString(section, key, value); });
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value) {
    Update([&](TIniContent &content) { content.WriteBool(section, key, value); });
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
