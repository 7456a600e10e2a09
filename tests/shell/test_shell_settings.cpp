/*
 * Checks how stored settings are read and written back, how a settings file that is not text is
 * set aside, and how the configuration folder and its secret files are kept private to their
 * owner. The usual path through the fixture writes raw ini text, reads it into StoredSettings,
 * turns that into SettingsToWrite with unchangedExit and writes it to the same file, then looks at
 * which keys appeared, changed or stayed. Reading and writing share one ini file and one key file,
 * so a password protected in one step must be readable in the next. The remaining tests use
 * neither the fixture nor its files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "AppPath.h"
#include "IniFile.h"
#include "PasswordProtector.h"
#include "Settings.h"
#include "SettingsFileCheck.h"
#include "TestHelpers.h"

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's ini or key file. The
// members are made in the order they are declared, and the later ones take their paths from dir,
// so dir must stay first; it is then also destroyed last.
class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("tavrel.ini"));
    // Stays the same object while writeRaw replaces the file beneath it, so the tests rely on its
    // reads showing what the file holds now.
    TIniFile ini{path};
    PasswordProtector protector{dir.filePath(QStringLiteral("tavrel.key"))};

    // A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
    void writeRaw(const QByteArray &bytes) { ASSERT_TRUE(writeFile(path, bytes)); }

    // The whole file as text, so that a search also finds a value left under some other key or
    // section.
    QString content() { return QString::fromUtf8(readFile(path)); }

    // The last argument is the folder that LastPath falls back to when the file names none.
    StoredSettings read() { return readStoredSettings(ini, protector, QStringLiteral("/home/u")); }

    // The exit of a run in which the user changed nothing.
    SettingsToWrite unchangedExit(const StoredSettings &s) {
        // A field left unset must not touch its key. Login and the three addresses are never set
        // here, so whatever the file holds for them has to survive the exit.
        SettingsToWrite w;
        w.LastPath = s.LastPath;
        // Loading a type other than direct, or a drive, counts as a click.
        if (s.LanType != 0)
            w.LanType = lanTypeRadioIndex(s.LanType);
        // One drive that is on causes all three to be written: HDD=5 alone comes back as HDD=1,
        // CF=0 and USB=0.
        if (s.HDD || s.CF || s.USB)
            w.Drives = DriveSettings{s.HDD, s.CF, s.USB};
        // Only a clear-text password is handed over, to be stored protected. A factory, protected
        // or unreadable one stays unset, so its key is neither made nor replaced.
        if (s.passwordWasClearText)
            w.Password = s.Password;
        // 0 to 2 pass unchanged and anything else becomes -1, so a stored 5 turns into -1 at the
        // first exit and stays -1 after that.
        w.Language = s.Language >= 0 && s.Language <= 2 ? s.Language : -1;
        w.SaveSize = s.SaveSize;
        // The position and size are written only if saving them was switched on, and then after
        // windowGeometry has raised them to the minimum size.
        if (s.SaveSize)
            w.Geometry = windowGeometry(s.Left, s.Top, s.Width, s.Height);
        return w;
    }
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
    const StoredSettings s = read();
    EXPECT_EQ(s.LanType, 0);
    EXPECT_FALSE(s.HDD || s.CF || s.USB);
    EXPECT_EQ(s.Login, QStringLiteral("root"));
    EXPECT_EQ(s.Password, QStringLiteral("quilnest"));
    EXPECT_FALSE(s.passwordWasClearText);
    EXPECT_TRUE(s.DreamIP.isEmpty() && s.RouterIP.isEmpty() && s.LocalIP.isEmpty());
    EXPECT_EQ(s.LastPath, QStringLiteral("/home/u"));
    EXPECT_EQ(s.Language, 0);
    EXPECT_FALSE(s.SaveSize);
    EXPECT_EQ(QRect(s.Left, s.Top, s.Width, s.Height), QRect(0, 0, 800, 600));
    // Reading alone must not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsTest, LanTypeRadio) {
    // Pairs of stored number and expected radio index: 0 and 1 keep their own index, and numbers
    // outside the range, above or below, end at 2 like 2 itself.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
    for (const auto &[stored, radio] : cases)
        EXPECT_EQ(lanTypeRadioIndex(stored), radio) << stored;
}

TEST_F(SettingsTest, RunWithoutChangesWritesBackOnlyWhatItMust) {
    // LanType, HDD and Language each hold a number outside their normal range, to show which are
    // corrected while reading and which only on writing.
    writeRaw("[Network]\r\nLanType=7\r\nLogin=admin\r\nDreamIP=10.0.0.2\r\n"
             "[Drives]\r\nHDD=5\r\n[System]\r\nLanguage=5\r\n");
    const StoredSettings s = read();
    EXPECT_EQ(lanTypeRadioIndex(s.LanType), 2);
    EXPECT_TRUE(s.HDD);
    EXPECT_FALSE(s.CF || s.USB);
    // Reading reports the stored number as it is; the cut to -1 comes at exit.
    EXPECT_EQ(s.Language, 5);

    writeSettings(ini, protector, unchangedExit(s));
    // The fallback -9 is no value the test expects, so a missing key cannot pass for a written
    // one.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Network"), "LanType", -9), 2);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Drives")), QStringList({"HDD", "CF", "USB"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Drives"), "HDD", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Drives"), "CF", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Drives"), "USB", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("System"), "Language", 0), -1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Network"), "Login", ""), QStringLiteral("admin"));
    // The factory password was in use during this run, but it must not find its way into the file.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Network"), "Password"));
    // The next start behaves the same.
    EXPECT_EQ(read().Language, -1);
}

TEST_F(SettingsTest, KeysNotToBeWrittenStayAway) {
    writeRaw("[Network]\r\nLanType=1\r\n");
    writeSettings(ini, protector, unchangedExit(read()));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Network"), "LanType", -9), 1);

    // This file has no LanType, which reads as 0, and an exit with 0 must not add the key. The
    // first half shows the contrast: a stored 1 is written again.
    writeRaw("[Network]\r\nLogin=root\r\n");
    writeSettings(ini, protector, unchangedExit(read()));
    for (const char *key : {"LanType", "Password", "DreamIP", "RouterIP", "LocalIP"})
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("Network"), key)) << key;
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Drives")));
    // SaveSize is off here, so no geometry may be stored.
    for (const char *key : {"Left", "Top", "Width", "Height"})
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("System"), key)) << key;
}

TEST_F(SettingsTest, ClearTextPasswordIsUsedAndStoredProtectedAtExit) {
    writeRaw("[Network]\r\nPassword=dreambox\r\n");
    const StoredSettings s = read();
    EXPECT_EQ(s.Password, QStringLiteral("dreambox"));
    EXPECT_TRUE(s.passwordWasClearText);

    writeSettings(ini, protector, unchangedExit(s));
    const QString stored = ini.ReadString(QStringLiteral("Network"), "Password", "");
    EXPECT_TRUE(PasswordProtector::isProtected(stored));
    // Looks through the raw file, not just the Password key, for any remains of the clear text.
    EXPECT_FALSE(content().contains(QStringLiteral("dreambox")));
    // The second read proves that the protected value can be turned back, and the cleared flag
    // means the next exit leaves it alone.
    const StoredSettings again = read();
    EXPECT_EQ(again.Password, QStringLiteral("dreambox"));
    EXPECT_FALSE(again.passwordWasClearText);
}

// The stored value was protected with a key that is no longer there as it
// was: the password is unreadable (not the factory one), and an exit at which
// the user entered nothing keeps the stored value.
TEST_F(SettingsTest, UndecryptablePasswordIsUnreadableAndKept) {
    const QString keyPath = dir.filePath(QStringLiteral("tavrel.key"));
    // Protecting a value comes first because it makes the key file that is opened next.
    const QString protectedValue = protector.protect(QStringLiteral("secret"));
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray keyBytes = key.readAll();
    key.close();
    struct Case {
        const char *label;
        std::function<void()> damage;
        QString value;
    };
    // The inner function runs later, from the loop, so it holds its own copy of bytes; the key
    // path it refers to outlives the loop.
    const auto writeKey = [&](const QByteArray &bytes) {
        return [&, bytes] {
            QFile file(keyPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    // The cases run in this order on one key path, and each must set up the key it needs. The last
    // one puts the good key back, so that only the damaged value can be the reason for the
    // failure.
    const Case cases[] = {
        {"key file missing", [&] { QFile::remove(keyPath); }, protectedValue},
        {"key file truncated", writeKey(keyBytes.left(16)), protectedValue},
        {"key file empty", writeKey(QByteArray()), protectedValue},
        {"key file a folder",
         [&] {
             // The file has to go first, as a folder cannot be made under a name in use.
             QFile::remove(keyPath);
             ASSERT_TRUE(QDir().mkdir(keyPath));
         },
         protectedValue},
        {"another key", writeKey(QByteArray(32, 'k')), protectedValue},
        {"value damaged", writeKey(keyBytes), QStringLiteral("enc1:garbage")},
    };
    for (const Case &c : cases) {
        // Clears away the folder left by an earlier case, so that the key can be written as a file
        // again. On a file or a missing path it does nothing.
        QDir().rmdir(keyPath);
        c.damage();
        writeRaw("[Network]\r\nPassword=" + c.value.toLatin1() + "\r\n");
        const StoredSettings s = read();
        EXPECT_TRUE(s.passwordUnreadable) << c.label;
        // Empty, where a file without any password would give the factory one.
        EXPECT_EQ(s.Password, QString()) << c.label;
        EXPECT_FALSE(s.passwordWasClearText) << c.label;
        writeSettings(ini, protector, unchangedExit(s));
        // The stored text must come back exactly, so that it can still be read if the right key
        // returns.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Network"), "Password", ""), c.value) << c.label;
    }
}

TEST_F(SettingsTest, SavedGeometryKeepsTheMinimumSize) {
    // The width of 500 lies below the minimum of 800 and is raised; the height of 700 lies above
    // 600 and is kept.
    writeRaw("[System]\r\nSaveSize=1\r\nLeft=10\r\nTop=20\r\nWidth=500\r\nHeight=700\r\n");
    const StoredSettings s = read();
    ASSERT_TRUE(s.SaveSize);
    EXPECT_EQ(windowGeometry(s.Left, s.Top, s.Width, s.Height), QRect(10, 20, 800, 700));
    writeSettings(ini, protector, unchangedExit(s));
    // The raised width replaces the stored 500 at exit.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("System"), "Width", 0), 800);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("System"), "SaveSize", 0), 1);
    EXPECT_EQ(windowGeometry(0, 0, 100, 100), QRect(0, 0, 800, 600));
}

TEST_F(SettingsTest, NewFileIsWrittenInOrder) {
    // Sets all the fields, so that the lists below show the complete order of sections and keys in
    // a new file.
    SettingsToWrite w;
    w.LastPath = QStringLiteral("/home/u/Filme");
    w.LanType = 2;
    w.Drives = DriveSettings{true, false, true};
    w.Login = QStringLiteral("root");
    w.Password = QStringLiteral("pw");
    w.DreamIP = QStringLiteral("192.168.0.5");
    w.RouterIP = QStringLiteral("192.168.0.1");
    w.LocalIP = QStringLiteral("192.168.0.9");
    w.Language = 1;
    w.SaveSize = true;
    w.Geometry = QRect(1, 2, 900, 650);
    writeSettings(ini, protector, w);

    EXPECT_EQ(ini.ReadSections(), QStringList({"Network", "Drives", "System"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Network")),
              QStringList(
                  {"LastPath", "LanType", "Login", "Password", "DreamIP", "RouterIP", "LocalIP"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Drives")), QStringList({"HDD", "CF", "USB"}));
    // Height comes before Width in the file, so the order here is not that of a QRect.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("System")),
              QStringList({"Language", "SaveSize", "Left", "Top", "Height", "Width"}));

    // Reading the file back catches a value stored under the wrong key, which the order checks
    // alone would miss.
    const StoredSettings s = read();
    EXPECT_EQ(s.LastPath, w.LastPath);
    EXPECT_EQ(s.LanType, 2);
    EXPECT_TRUE(s.HDD && !s.CF && s.USB);
    EXPECT_EQ(s.Password, QStringLiteral("pw"));
    EXPECT_EQ(s.LocalIP, w.LocalIP);
    EXPECT_EQ(s.Language, 1);
    EXPECT_EQ(QRect(s.Left, s.Top, s.Width, s.Height), QRect(1, 2, 900, 650));
}

// Pseudo-random bytes, the same every run; without NUL bytes when asked.
QByteArray randomBytes(int size, bool withNul) {
    QByteArray bytes;
    quint32 state = 12345;
    while (bytes.size() < size) {
        // The unsigned arithmetic wraps at 32 bits, which gives the same sequence on every
        // platform. The first step turns 12345 into 3554416254.
        state = state * 1103515245u + 12345u;
        // Takes the top byte, as the low bits of such a generator repeat after short periods. The
        // first state gives 3554416254 >> 24 = 211.
        const char byte = char(state >> 24);
        // A zero byte is skipped, not replaced, so the loop runs on until the full size is
        // reached.
        if (withNul || byte != '\0')
            bytes += byte;
    }
    return bytes;
}

TEST(SettingsFileCheckTest, TextInUtf8OrLatin1IsTextAndJunkIsNot) {
    // In UTF-16 each of these ASCII characters carries a zero byte; the size counts characters,
    // hence the doubling in the table.
    const QString utf16 = QStringLiteral("[Network]\r\nLogin=root\r\n");
    // The NUL case gives its length, 9 + 2 + 1 = 12 bytes, because a conversion from a plain
    // literal would stop before the NUL. The escape cases bracket the limit for stray controls: 1
    // in 24 bytes still passes, 2 in 8 do not.
    const struct {
        const char *label;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "[Network]\r\nLogin=root\r\nLastPath=/home/u\r\n", true},
        {"UTF-8", "[Network]\nLogin=J\xc3\xbcrgen\n", true},
        {"UTF-8 with mark", "\xef\xbb\xbf[System]\nLanguage=1\n", true},
        {"Latin-1", "[Network]\r\nLogin=J\xfcrgen\r\n", true},
        {"Windows code page", "[Network]\r\nLogin=\x84Gast\x93 \x80\r\n", true},
        {"tabs and form feed", "[Network]\t\r\n\fLogin=root\r\n", true},
        {"one stray control", "[Network]\r\nLogin=ro\x1bot\r\n", true},
        {"a NUL byte", QByteArray("[Network]\r\n\0", 12), false},
        {"UTF-16", QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2),
         false},
        {"mostly controls", "\x1b[1m\x1b[0m", false},
        {"random bytes", randomBytes(4096, true), false},
        {"random bytes without NUL", randomBytes(4096, false), false},
        {"a few random bytes without NUL", randomBytes(64, false), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(looksLikeText(c.bytes), c.text) << c.label;
}

// A file that is not text is moved aside whole, under a name no earlier
// copy has; a text file and a missing one are left alone.
TEST(SettingsFileCheckTest, AFileThatIsNotTextIsKeptAsideUnderAFreeName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavrel.ini"));
    EXPECT_EQ(checkSettingsFile(path), QStringList());

    // The byte fc is not valid UTF-8, so this also shows that a Latin-1 file is not rewritten.
    const QByteArray text = "[Network]\r\nLogin=J\xfcrgen\r\n";
    ASSERT_TRUE(writeFile(path, text));
    EXPECT_EQ(checkSettingsFile(path), QStringList());
    EXPECT_EQ(readFile(path), text);

    const QByteArray junk = randomBytes(300, true);
    ASSERT_TRUE(writeFile(path, junk));
    // Occupies the first name for a copy, so the junk has to go to .bad2 and the earlier copy must
    // survive.
    ASSERT_TRUE(writeFile(path + QStringLiteral(".bad"), "earlier"));
    // The path stands twice in the message, and a single arg call fills both places.
    EXPECT_EQ(checkSettingsFile(path),
              QStringList(QStringLiteral("The settings file %1 is not a text file; it is kept as "
                                         "%1.bad2, and the program starts with the default "
                                         "settings")
                              .arg(path)));
    // Moved, not copied: with no file left, the start finds the defaults.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(readFile(path + QStringLiteral(".bad2")), junk);
    EXPECT_EQ(readFile(path + QStringLiteral(".bad")), QByteArray("earlier"));
}

TEST(SettingsFileCheckTest, AFolderInPlaceOfTheFileCannotBeReadAndStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavrel.ini"));
    ASSERT_TRUE(QDir().mkdir(path));
    const QStringList problems = checkSettingsFile(path);
    ASSERT_EQ(problems.size(), 1);
    // Only the beginning is compared; the reason in the brackets is left open.
    EXPECT_TRUE(problems.first().startsWith(
        QStringLiteral("The settings file %1 cannot be read (").arg(path)))
        << problems.first().toStdString();
    // The folder is not moved aside as a junk file would be.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(AppPathTest, ConfigFolderIsMadeForItsOwnerAndEndsInSlash) {
    QTemporaryDir home;
    // The environment belongs to the whole process, so both variables are kept here and put back
    // at the end for the tests that follow.
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");

    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("xdg")).toUtf8());
    const QString xdgFolder = appConfigFolder();
    EXPECT_EQ(xdgFolder, home.filePath(QStringLiteral("xdg/tavrel/")));
    EXPECT_TRUE(QDir(xdgFolder).exists());
    // The mask drops the digit for the current user, which Qt reports beside the owner's. What
    // remains must be 0x7000: all rights for the owner, none for group and others.
    EXPECT_EQ(QFile::permissions(xdgFolder) & QFileDevice::Permissions(0xF0FF),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(appConfigFolder(), xdgFolder);
    // A folder made wider before is narrowed again.
    QFile::setPermissions(xdgFolder, QFileDevice::Permissions(0x7755));
    // Called for its effect on the existing folder: 0x7755 masked is 0x7055 and has to become
    // 0x7000.
    appConfigFolder();
    EXPECT_EQ(QFile::permissions(xdgFolder) & QFileDevice::Permissions(0xF0FF),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    qputenv("HOME", home.path().toUtf8());
    // An empty value and a relative path both count as not set, and the folder under HOME is used
    // instead.
    for (const QByteArray &unusable : {QByteArray(), QByteArray("relative/dir")}) {
        qputenv("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(appConfigFolder(), home.filePath(QStringLiteral(".config/tavrel/")));
    }
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral(".config/tavrel"))).exists());

    qputenv("XDG_CONFIG_HOME", savedXdg);
    qputenv("HOME", savedHome);
}

// Modes as QFileDevice::Permissions in octal per digit, owner bits doubled
// into the user bits as Qt reports them.
TEST(AppPathTest, SecretFilesAreMadeForTheirOwnerOnly) {
    QTemporaryDir folder;
    // The mode is set after the file exists, because the mode at creation depends on the umask.
    const auto make = [&](const char *name, int mode) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.close();
        QFile::setPermissions(path, QFileDevice::Permissions(mode));
        return path;
    };
    const QString ini = make("tavrel.ini", 0x6644);
    const QString key = make("tavrel.key", 0x6640);
    const QString other = make("tavrelscript.ini", 0x6644);
    // The result names just the files whose rights were narrowed; tavrelscript.ini is as open as
    // tavrel.ini but is left out.
    EXPECT_EQ(tightenConfigFiles(folder.path()), QStringList({"tavrel.ini", "tavrel.key"}));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(QFile::permissions(ini) & QFileDevice::Permissions(0xF0FF), ownerOnly);
    EXPECT_EQ(QFile::permissions(key) & QFileDevice::Permissions(0xF0FF), ownerOnly);
    // Looks at group and others only, which must still be able to read.
    EXPECT_EQ(QFile::permissions(other) & QFileDevice::Permissions(0x00FF),
              QFileDevice::Permissions(0x0044));
    // Nothing more to do, and a missing key is no case.
    EXPECT_EQ(tightenConfigFiles(folder.path()), QStringList());
    QFile::remove(key);
    EXPECT_EQ(tightenConfigFiles(folder.path()), QStringList());
}

} // namespace
