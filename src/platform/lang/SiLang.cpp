/*
 * Reads a tab-separated text table into two lists, returns message texts in the active language
 * and exports the tables of the registered forms. A TsiLang parses its file once, in the
 * constructor; afterwards only its active language changes. The dispatcher holds one language
 * number and pushes it into each registered TsiLang, whose languageChanged signal tells listeners
 * to show the new texts. Language numbers count from 1 and the texts array from 0;
 * TsiLangEntry::text makes the shift.
 */
#include "SiLang.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

std::runtime_error tableError(const QString &path, int lineNumber, const QString &why) {
    return std::runtime_error(
        QStringLiteral("%1, line %2: %3").arg(path).arg(lineNumber).arg(why).toStdString());
}

// The size test rejects a lone quote, which would otherwise count as both the opening and the
// closing one.
bool isQuoted(const QString &field) {
    return field.size() >= 2 && field.startsWith(QLatin1Char('"')) &&
           field.endsWith(QLatin1Char('"'));
}

} // namespace

TsiLang::TsiLang(const QString &formName, const QString &tablePath, QObject *parent)
    : QObject(parent), m_formName(formName) {
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read the text table %1: %2")
                                     .arg(tablePath, file.errorString())
                                     .toStdString());
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would become part of the first line's kind, or hide a
    // leading '#'.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        const QStringList fields = line.split(QLatin1Char('\t'));
        // split keeps empty fields, so a doubled TAB is rejected just like a missing one. The + 1
        // turns the index into a line number counted from 1.
        if (fields.size() != 2 + LanguageCount)
            throw tableError(tablePath, i + 1, QStringLiteral("expected 5 TAB-separated fields"));
        const QString &kind = fields[0];
        TsiLangEntry entry;
        entry.identifier = fields[1];
        if (entry.identifier.isEmpty())
            throw tableError(tablePath, i + 1, QStringLiteral("empty identifier"));
        for (int language = 0; language < LanguageCount; ++language) {
            const QString &field = fields[2 + language];
            if (!isQuoted(field))
                throw tableError(tablePath, i + 1, QStringLiteral("text not in double quotes"));
            // "Open" with its quotes has 6 characters, so mid(1, 4) gives Open; a bare pair of
            // quotes gives an empty text.
            entry.texts[size_t(language)] = field.mid(1, field.size() - 2);
        }

        if (kind == QLatin1String("prop")) {
            if (!entry.identifier.contains(QLatin1Char('.')))
                throw tableError(tablePath, i + 1,
                                 QStringLiteral("component text without <object>.<property>"));
            m_props << entry;
        } else if (kind == QLatin1String("msg")) {
            // The size before the append is the position this entry is about to take. A repeated
            // identifier, even in other case, overwrites the index, so GetText finds the last row
            // while messages() keeps both.
            m_messageIndex.insert(entry.identifier.toLower(), int(m_messages.size()));
            m_messages << entry;
        } else {
            throw tableError(tablePath, i + 1, QStringLiteral("unknown kind \"%1\"").arg(kind));
        }
    }
}

QString TsiLang::GetText(const QString &id) const {
    const auto found = m_messageIndex.constFind(id.toLower());
    if (found == m_messageIndex.constEnd())
        return QString();
    return m_messages[*found].text(m_activeLanguage);
}

void TsiLang::setActiveLanguage(int language) {
    if (language < 1 || language > LanguageCount)
        throw std::out_of_range("language number out of range");
    // Stored before the signal goes out, because a slot such as TsiLangApplier::apply reads
    // activeLanguage() instead of the argument.
    m_activeLanguage = language;
    Q_EMIT languageChanged(language);
}

TsiLangDispatcher::TsiLangDispatcher(QObject *parent) : QObject(parent) {}

void TsiLangDispatcher::add(TsiLang *lang) {
    if (m_langs.contains(lang))
        return;
    m_langs << lang;
    // The lambda only compares the pointer and does not dereference it, as the TsiLang part is
    // already destroyed when this signal arrives.
    connect(lang, &QObject::destroyed, this, [this, lang] { m_langs.removeAll(lang); });
    // A table already in this language is not announced again, so adding it emits no
    // languageChanged.
    if (lang->activeLanguage() != m_activeLanguage)
        lang->setActiveLanguage(m_activeLanguage);
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
    // Checked before anything changes, so a bad number leaves the dispatcher and its forms in the
    // old language.
    if (language < 1 || language > LanguageCount)
        throw std::out_of_range(
            QStringLiteral("Language %1 does not exist").arg(language).toStdString());
    m_activeLanguage = language;
    for (TsiLang *lang : m_langs)
        lang->setActiveLanguage(language);
}

void TsiLangDispatcher::SaveAllToFile(const QString &fileName, QChar delimiter) const {
    QString text;
    const auto writeRows = [&](const QList<TsiLangEntry> &entries) {
        for (const TsiLangEntry &entry : entries) {
            // With ';' as delimiter a row reads BtnOpen.caption=Öffnen;Open;Openen, without the
            // quotes of the table file.
            text += entry.identifier + QLatin1Char('=');
            for (int language = 1; language <= LanguageCount; ++language) {
                if (language > 1)
                    text += delimiter;
                text += entry.text(language);
            }
            text += QLatin1Char('\n');
        }
    };
    for (const TsiLang *lang : m_langs) {
        text += QLatin1Char('[') + lang->formName() + QStringLiteral("]\n");
        writeRows(lang->props());
        writeRows(lang->messages());
    }

    // QSaveFile replaces the target only in commit(), so a failed write leaves an earlier file as
    // it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the file %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
}
