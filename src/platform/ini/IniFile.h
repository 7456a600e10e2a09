#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// A write to an ini file that did not reach the disc.
class EIniFileError : public std::runtime_error {
public:
    explicit EIniFileError(const QString &message);
};

// The content of an ini file in memory, read and changed by the rules of the
// file below; TIniFile::Read and TIniFile::Update hand it out.
class TIniContent {
public:
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Throws EIniFileError for a name that would not read back (see TIniFile).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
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
    friend class TIniFile;

    QString m_fileName;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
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
