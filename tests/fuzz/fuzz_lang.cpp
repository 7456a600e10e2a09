// The text tables on any file: a table either loads or is refused with an
// error naming the file, and a loaded one holds only rows of its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include <QFile>
#include <QTemporaryDir>

#include "SiLang.h"

namespace {

// A tab or line feed inside a field fails, as in "a\tb"; a carriage return passes.
bool oneField(const QString &text) {
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n'));
}

bool wellFormed(const TsiLangEntry &entry) {
    if (entry.identifier.isEmpty() || !oneField(entry.identifier))
        return false;
    for (int language = 1; language <= LanguageCount; ++language) {
        if (!oneField(entry.text(language)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Being static, the directory serves every run of the process, so each input must truncate the
    // file the last one left.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.lang"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        TsiLang lang(QStringLiteral("TForm1"), path);
        for (const TsiLangEntry &entry : lang.props()) {
            // Only the identifiers from props() must hold a dot; those from messages() are checked
            // without that demand.
            if (!wellFormed(entry) || !entry.identifier.contains(QLatin1Char('.')))
                std::abort();
        }
        // Languages count from 1 up to and including LanguageCount, and messages() is read anew
        // after each switch.
        for (int language = 1; language <= LanguageCount; ++language) {
            lang.setActiveLanguage(language);
            for (const TsiLangEntry &entry : lang.messages()) {
                if (!wellFormed(entry))
                    std::abort();
                // The result is dropped: the lookup only has to return without crashing or
                // throwing anything else.
                lang.GetText(entry.identifier);
            }
        }
    } catch (const std::runtime_error &error) {
        // Only a runtime_error counts as a refusal; an exception of another type leaves the
        // function and ends the run.
        if (!QString::fromUtf8(error.what()).contains(path))
            std::abort();
    }
    return 0;
}
