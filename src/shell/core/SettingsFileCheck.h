#pragma once

// The settings file as the start finds it, before it is read: one that
// cannot be read, or holds no text, would otherwise give the defaults without
// a word, and the exit would write the settings into the junk.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether bytes can be the text of a settings file, in UTF-8 or in Latin-1
// (or the Windows code page on it): no NUL byte, and control characters other
// than tab, line feed, form feed and carriage return in at most one byte of
// 16. Random bytes hold one such character in about nine.
bool looksLikeText(const QByteArray &bytes);

// Lines for the protocol, one per problem found; none for a missing file or
// a text file. A file that is not text is set aside first under a free name
// beside it (tavrel.ini.bad, then tavrel.ini.bad2, ...), so the start reads
// the defaults and the exit writes a clean file.
QStringList checkSettingsFile(const QString &path);
