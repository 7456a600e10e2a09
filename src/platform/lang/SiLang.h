#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <array>

// Languages are numbered from 1: German (the design language), English, Dutch.
constexpr int LanguageCount = 3;

// One row of a text table: an identifier and its text in each language.
struct TsiLangEntry {
    QString identifier;
    std::array<QString, LanguageCount> texts;

    // The text of language 1 to LanguageCount.
    const QString &text(int language) const { return texts[size_t(language - 1)]; }
};

// The text tables of one form: component texts ("prop" rows, identifier
// "<ObjectName>.<property>") and messages ("msg" rows, looked up by GetText).
// The table file holds one row a line, TAB-separated:
//     <kind>  <identifier>  "<German>"  "<English>"  "<Dutch>"
// Blank lines and lines starting with '#' are ignored; only the outer quotes
// of a text are stripped.
class TsiLang : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error naming the file when it is missing or has a
    // malformed line.
    TsiLang(const QString &formName, const QString &tablePath, QObject *parent = nullptr);

    QString formName() const { return m_formName; }

    // The message's text in the active language; "" for an identifier the
    // table lacks or an empty text, never a text of another language.
    QString GetText(const QString &id) const;

    int activeLanguage() const { return m_activeLanguage; }
    // Normally called by the dispatcher; announces the switch even when the
    // language stays, so every form is brought up to the table again.
    void setActiveLanguage(int language);

    const QList<TsiLangEntry> &props() const { return m_props; }
    const QList<TsiLangEntry> &messages() const { return m_messages; }

Q_SIGNALS:
    void languageChanged(int language);

private:
    QString m_formName;
    QList<TsiLangEntry> m_props;
    QList<TsiLangEntry> m_messages;
    QHash<QString, int> m_messageIndex; // lower-case identifier -> index in m_messages
    int m_activeLanguage = 1;
};

// Switches the language of every form's TsiLang at once.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject *parent = nullptr);

    // The form takes the dispatcher's active language. The dispatcher does not
    // own it; a destroyed TsiLang leaves the list by itself.
    void add(TsiLang *lang);

    int ActiveLanguage() const { return m_activeLanguage; }
    // language 1 to LanguageCount; anything else throws std::out_of_range.
    void SetActiveLanguage(int language);

    // Writes every form's tables, a section per form, each row as its
    // identifier and the three texts separated by delimiter. Throws
    // std::runtime_error naming the file when it cannot be written.
    void SaveAllToFile(const QString &fileName, QChar delimiter) const;

private:
    QList<TsiLang *> m_langs;
    int m_activeLanguage = 1;
};
