// Reads and writes of the ini store at two sizes in one run, and the ratio of
// the larger to the smaller: work linear in the file gives about 2.
//   - The scripts file: a standard script of 4,000 and of 8,000 lines loaded
//     and saved, and loaded into its page of the main window (offscreen) as
//     the start-up does.
//   - A standard script of 50,000 lines (1.3 MB) the same three ways.
//   - The settings file of 25 and of 50 MB, read at start and written at exit.
// Files live in /dev/shm when it is there, so that the disc's sync does not
// hide the program's own work. Prints the best of the runs.
//
// Usage: bench_ini_store [runs, default 5]
// Exits 1 when a ratio is above 2.3, or when the 50,000-line script takes a
// second or more to reach its page.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "Entry.h"
#include "IniFile.h"
#include "MainState.h"
#include "PasswordProtector.h"
#include "ScriptEditor.h"
#include "ScriptsFile.h"
#include "Settings.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

constexpr double RatioLimit = 2.3;
constexpr double LongScriptLimitSeconds = 1.0;
const QString firstScript = QStringLiteral("MOUNT USB DISC");

int runs = 5;
bool withinLimits = true;

double bestSeconds(const std::function<void()> &work) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

void printRatio(const char *what, double small, double large) {
    const double ratio = large / small;
    std::printf("  %-28s %9.1f ms %9.1f ms   ratio %.2f%s\n", what, small * 1e3, large * 1e3, ratio,
                ratio > RatioLimit ? "   ABOVE THE LIMIT" : "");
    withinLimits = withinLimits && ratio <= RatioLimit;
}

// Lines of about the length of a shell command, 26 bytes in the file each.
QStringList scriptLines(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int k = 1; k <= count; ++k)
        lines << QStringLiteral("echo %1 done").arg(k, 5, 10, QLatin1Char('0'));
    return lines;
}

// A scripts file with every standard script, the first of them long, and a
// user script.
void writeScriptsFile(ScriptsFile &scripts, int lines) {
    for (const QString &name : Scripts::standardNames())
        scripts.SaveStdScript(name, scriptLines(name == firstScript ? lines : 3));
    QStringList names;
    scripts.AddUserScript(QStringLiteral("Backup"), names);
    scripts.SaveUserScript(QStringLiteral("Backup"), scriptLines(5));
}

struct ScriptTimes {
    double load = 0;
    double save = 0;
    double page = 0;
};

ScriptTimes timeScript(const QString &path, int count) {
    auto ini = std::make_unique<TIniFile>(path);
    ScriptsFile scripts(ini);
    writeScriptsFile(scripts, count);
    const QStringList stored = scriptLines(count);
    ScriptTimes times;
    QStringList lines;
    times.load = bestSeconds([&] { scripts.LoadStdScript(firstScript, lines); });
    times.save = bestSeconds([&] { scripts.SaveStdScript(firstScript, stored); });
    Ui::TForm1 &ui = *Form1->ui;
    ui.CfgScriptListe1->setCurrentIndex(0);
    times.page = bestSeconds([] { Form1->scriptEditor->LoadScripts(); });
    if (lines != stored || ui.CfgScript1->blockCount() != count + 1) {
        std::fprintf(stderr, "the script of %d lines did not come back whole\n", count);
        withinLimits = false;
    }
    return times;
}

// Settings of the usual keys, after a section that makes the file that large.
QByteArray settingsFile(qint64 bytes) {
    QByteArray file = "[Recent]\r\n";
    file.reserve(bytes + 200);
    for (int k = 0; file.size() < bytes; ++k)
        file += "File" + QByteArray::number(k) + "=/home/user/Filme/Aufnahme " +
                QByteArray::number(k) + ".ts\r\n";
    file += "[Network]\r\nLanType=2\r\nLogin=root\r\nDreamIP=192.168.0.5\r\nLastPath=/home/u\r\n"
            "[Drives]\r\nHDD=1\r\n[System]\r\nLanguage=1\r\nSaveSize=0\r\n";
    return file;
}

struct SettingsTimes {
    double read = 0;
    double write = 0;
};

SettingsTimes timeSettings(const QString &folder, qint64 bytes) {
    const QString path = QDir(folder).filePath(QStringLiteral("tavrel.ini"));
    if (!writeFile(path, settingsFile(bytes)))
        return {};
    TIniFile ini(path);
    const PasswordProtector protector(QDir(folder).filePath(QStringLiteral("tavrel.key")));
    SettingsTimes times;
    StoredSettings stored;
    times.read = bestSeconds(
        [&] { stored = readStoredSettings(ini, protector, QStringLiteral("/home/u")); });
    SettingsToWrite exit;
    exit.LastPath = QStringLiteral("/home/u/Filme");
    exit.LanType = 2;
    exit.DreamIP = QStringLiteral("192.168.0.6");
    exit.Language = stored.Language;
    exit.SaveSize = true;
    exit.Geometry = QRect(10, 20, 900, 700);
    times.write = bestSeconds([&] { writeSettings(ini, protector, exit); });
    return times;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir config(base + QStringLiteral("/tavrel-bench-ini-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;

    createWindows();
    const QString scriptsPath = ScriptIni->FileName();
    const ScriptTimes small = timeScript(scriptsPath, 4000);
    const ScriptTimes large = timeScript(scriptsPath, 8000);
    std::printf("standard script of 4,000 and 8,000 lines, best of %d runs\n", runs);
    printRatio("load from the scripts file", small.load, large.load);
    printRatio("save to the scripts file", small.save, large.save);
    printRatio("load into its page", small.page, large.page);

    const ScriptTimes longest = timeScript(scriptsPath, 50000);
    std::printf("standard script of 50,000 lines (%.1f MB file)\n",
                double(QFileInfo(scriptsPath).size()) / 1e6);
    std::printf("  %-28s %9.1f ms\n", "load from the scripts file", longest.load * 1e3);
    std::printf("  %-28s %9.1f ms\n", "save to the scripts file", longest.save * 1e3);
    std::printf("  %-28s %9.1f ms%s\n", "load into its page", longest.page * 1e3,
                longest.page >= LongScriptLimitSeconds ? "   ABOVE THE LIMIT" : "");
    withinLimits = withinLimits && longest.page < LongScriptLimitSeconds;
    destroyWindows();

    const SettingsTimes quarter = timeSettings(config.path(), 25'000'000);
    const SettingsTimes half = timeSettings(config.path(), 50'000'000);
    std::printf("settings file of 25 and 50 MB\n");
    printRatio("read at start", quarter.read, half.read);
    printRatio("write at exit", quarter.write, half.write);
    return withinLimits ? 0 : 1;
}
