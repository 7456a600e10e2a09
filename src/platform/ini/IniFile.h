#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

// A write to an ini file that did not reach the disc.
class EIniFileError : public std::runtime_error {
public:
    explicit EIniFileError(const QString &message);
};

// The pieces of TIniContent.
namespace IniParts {

// One line of the file, without its line end. A line whose bytes are not
// UTF-8 was read as Latin-1 and is written back so, byte for byte.
struct Line {
    QString text;
    bool latin1 = false;
};

// A header line and the lines up to the next header (the first section holds
// the lines before any header). Its blank lines at the end are kept apart, as
// new keys go before them.
struct Section {
    QString name;
    QList<Line> lines;
    QList<Line> blankTail;
    // Case-folded key name -> index in lines of the first line of that key;
    // made by the first lookup and dropped when a line is removed.
    mutable std::optional<QHash<QString, qsizetype>> keys;
};

} // namespace IniParts

// The content of an ini file in memory, read and changed by the rules of the
// file below; TIniFile::Read and TIniFile::Update hand it out.
class TIniContent {
public:
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Throws EIniFileError for a name that would not read back (see TIniFile).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    friend class TIniFile;

    void load(const QString &fileName, bool forRewrite);
    void save() const;
    void indexSections();
    const IniParts::Section *findSection(const QString &name) const;
    IniParts::Section *findSection(const QString &name);

    QString m_fileName;
    // The first holds the lines before any section header.
    QList<IniParts::Section> m_sections{IniParts::Section()};
    // Case-folded section name -> index in m_sections of the first section
    // of that name; later ones of the same name are not read.
    QHash<QString, qsizetype> m_sectionIndex;
    QByteArray m_lineEnd = QByteArrayLiteral("\r\n");
    // One mark at the start says the file is UTF-8 and is no part of the
    // first line; a rewrite keeps it, so that a further mark stays text.
    bool m_byteOrderMark = false;
    bool m_changed = false;
};

// An ini file read and written straight through, without a copy in memory:
// every call opens the file, so a hand edit is seen by the next read.
// Section and key names match without regard to case and to the blanks
// around them; an existing key is replaced where it stands, a new key goes to
// the end of its section and a new section to the end of the file. A missing
// file reads as empty; the first write creates it, readable and writable by
// its owner only.
// Each line is text in UTF-8 when its bytes are valid UTF-8, else in Latin-1,
// so older lines and new ones can stand side by side; a rewrite writes the
// lines it does not change byte for byte as they were, and new ones in UTF-8.
// Every read and write takes time linear in the size of the file.
// Every rewrite is atomic: a temporary file in the same folder, then a rename.
class TIniFile {
public:
    explicit TIniFile(const QString &fileName);

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // A value that is not a decimal integer reads as def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // True for an integer other than 0.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // The writes throw EIniFileError, naming the file, when it cannot be written
    // or when a name would not read back as written: an empty one, one with a
    // line break, a section name with "]", a key name with "=" or starting
    // with ";" or "[". Blanks around a name do not count, as in the file.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Section names, and the key names of one section, in file order.
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // The file's present content, read once: for many reads of one moment.
    TIniContent Read() const;
    // Applies change to the file's present content and writes the outcome in
    // one rewrite. When change throws, or the write fails (EIniFileError),
    // the file stays exactly as it was; a change that alters nothing writes
    // nothing.
    void Update(const std::function<void(TIniContent &)> &change);

private:
    QString m_fileName;
};
