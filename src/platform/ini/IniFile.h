#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// A write to an ini file that did not reach the disc.
class EIniFileError : public std::runtime_error {
public:
    explicit EIniFileError(const QString &message);
};

// An ini file read and written straight through, without a copy in memory:
// every call opens the file, so a hand edit is seen by the next read.
// Section and key names match without regard to case and to the blanks
// around them; an existing key is replaced where it stands, a new key goes to
// the end of its section and a new section to the end of the file. A missing
// file reads as empty; the first write creates it, readable and writable by
// its owner only.
// The text is UTF-8 (older Latin-1 files still read); a byte-order mark at
// the start is kept by every rewrite.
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

private:
    QString m_fileName;
};
