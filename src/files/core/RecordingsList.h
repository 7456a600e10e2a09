#pragma once

// The box's recordings list recordings.epl in /hdd/movie: reading its
// entries, the parts a movie is stored in, and the entry a movie upload
// appends.
//
// The list is a text file of lines. Line 0 is never read; entries of four
// lines follow at lines 1, 5, 9, ...: a service line "#SERVICE:..." ending
// in the movie's path, a description line "#DESCRIPTION: " + title, a type
// line and the path line. An entry whose service or description line lacks
// its prefix is skipped whole; a last entry of fewer than four lines is not
// read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The box folder of the recordings; every movie path lies in it.
QString movieFolder();
// "recordings.epl", relative to the movie folder.
QString recordingsListName();

// Decodes the list as wire text (FtpText.h: the paths keep the box's bytes)
// and splits it at line feed, carriage return or both; a break at the very
// end starts no further line.
QStringList splitRecordingsLines(const QByteArray &data);

// Drops leading and trailing blanks and control characters (every
// character up to U+0020).
QString trimControls(const QString &text);

struct RecordingEntry {
    QString title;
    // The box path of the movie's first part; empty when the service line
    // names no "/hdd" path.
    QString moviePath;
};

// The entries of the list, in its order, title and path trimmed.
QList<RecordingEntry> readRecordings(const QStringList &lines);

// The movie's file name: its path without the 11 characters of
// "/hdd/movie/". A path in another folder gives a name with a "/" in it,
// which no local file may take.
QString movieFileName(const QString &moviePath);

// The largest list that is read: a box's list of thousands of recordings
// holds well under a MiB, and every byte of it is kept while the program
// runs.
constexpr qint64 RecordingsByteLimit = 16 * 1024 * 1024;

// Readers look for this many continuation parts at most.
constexpr int MaxContinuationParts = 32;

// The box paths of a movie's continuation parts: the path + ".001",
// ".002", ... for as long as listed() holds for the part's file name,
// stopping at the first number missing and after 032.
QStringList continuationParts(const QString &moviePath,
                              const std::function<bool(const QString &fileName)> &listed);

// The service number of a movie file from its first bytes: the byte at
// offset 15 times 256 plus the byte at offset 16; 0 for a file shorter
// than 17 bytes.
quint16 serviceNumber(const QByteArray &head);

// The four lines of a new entry, each ending in CR LF, UTF-8.
QByteArray recordingsEntry(quint16 service, const QString &remoteName, const QString &title);

// The remote name of an uploaded movie: the title as typed + ".ts".
QString movieRemoteName(const QString &title);

// Why a title cannot name a recording, or an empty text when it can. Line
// breaks and other control characters would break the four-line entry; a
// "/" would put the movie into another folder than its entry names.
QString titleProblem(const QString &title);

// The title proposed for a chosen movie file: its file name up to the first
// occurrence of its extension (from its last point, exact case), or the
// whole name when it has no point.
QString titleFromFileName(const QString &path);
