// Which standard scripts the runs send, and the checks before the flash
// update and the DreamFlash installation.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ScriptChoice.h"
#include "ToolChecks.h"

namespace {

using Scripts::TickedDrives;

// Names the four ticks by position so that a table row stays on one line. The second one only says
// how the USB drive is divided and selects no drive by itself.
TickedDrives ticked(bool usb, bool part1, bool cf, bool hdd) {
    TickedDrives drives;
    drives.usb = usb;
    drives.usbAsPart1 = part1;
    drives.cf = cf;
    drives.hdd = hdd;
    return drives;
}

// In the table mode 0 mounts, 1 unmounts and 2 formats; 3 and -1 stand for modes without standard
// scripts and give an empty list. The names come in the order USB, CF, HDD. The partition tick
// changes the USB name for mounting and formatting, but unmounting uses "UNMOUNT USB" either way,
// and without the USB tick it has no effect.
TEST(ScriptChoice, TelnetPageSendsTheModesScriptForEveryTickedDriveInOrder) {
    struct Case {
        int mode;
        TickedDrives drives;
        QStringList names;
    };
    const Case cases[] = {
        {0, ticked(true, true, false, true), {"MOUNT USB PART1", "MOUNT HDD"}},
        {0, ticked(true, false, true, true), {"MOUNT USB DISC", "MOUNT CF", "MOUNT HDD"}},
        {1, ticked(true, true, false, false), {"UNMOUNT USB"}},
        {1, ticked(true, false, true, false), {"UNMOUNT USB", "UNMOUNT CF"}},
        {2, ticked(true, false, true, true), {"FORMAT USB DISC", "FORMAT CF", "FORMAT HDD"}},
        {2, ticked(false, true, false, false), {}},
        {3, ticked(true, false, true, true), {}},
        {-1, ticked(true, false, false, false), {}},
    };
    // The mode is added to a failure's message, since the loop gives all rows the same source
    // line.
    for (const Case &c : cases)
        EXPECT_EQ(Scripts::telnetPageScripts(c.mode, c.drives), c.names) << c.mode;
}

// The unmount name carries no PART1 although the drive is UsbPart1, while format and mount do.
TEST(ScriptChoice, DriveScriptsOfTheDreamFlashDrives) {
    const auto &usbPart1 = Scripts::driveScripts(Scripts::Drive::UsbPart1);
    EXPECT_EQ(usbPart1.unmount, QStringLiteral("UNMOUNT USB"));
    EXPECT_EQ(usbPart1.format, QStringLiteral("FORMAT USB PART1"));
    EXPECT_EQ(usbPart1.mount, QStringLiteral("MOUNT USB PART1"));
    const auto &cf = Scripts::driveScripts(Scripts::Drive::Cf);
    EXPECT_EQ(QStringList({cf.unmount, cf.format, cf.mount}),
              QStringList({"UNMOUNT CF", "FORMAT CF", "MOUNT CF"}));
}

// The framework builds a new fixture for each test, so every test starts with an empty folder and
// the files of one cannot satisfy the checks of another.
class ToolChecksTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Leaves an empty file, which is enough because the checks here depend on existence and not on
    // content. A failed assertion ends only this helper; the calling test runs on.
    void makeFile(const QString &name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

// Where two conditions fail together, the result shows which check comes first: a missing image
// without FTP reports ImageMissing, not NoFtp. A folder named like an image counts as missing even
// with FTP connected.
TEST_F(ToolChecksTest, FlashUpdateChecksInTheirOrder) {
    makeFile(QStringLiteral("update.img"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.img")));
    const QString image = dir.filePath(QStringLiteral("update.img"));
    using Tools::FlashCheck;
    EXPECT_EQ(Tools::checkFlashUpdate(QString(), false), FlashCheck::NoImageSelected);
    EXPECT_EQ(Tools::checkFlashUpdate(dir.filePath(QStringLiteral("none.img")), false),
              FlashCheck::ImageMissing);
    EXPECT_EQ(Tools::checkFlashUpdate(dir.filePath(QStringLiteral("folder.img")), true),
              FlashCheck::ImageMissing);
    EXPECT_EQ(Tools::checkFlashUpdate(image, false), FlashCheck::NoFtp);
    EXPECT_EQ(Tools::checkFlashUpdate(image, true), FlashCheck::Ready);

    // A name without a folder is looked for in the working folder.
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process, so it is set back below. The check in
    // between is an EXPECT, which does not leave the test on failure and so cannot skip that step.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(Tools::checkFlashUpdate(QStringLiteral("update.img"), true), FlashCheck::Ready);
    QDir::setCurrent(before);
}

TEST_F(ToolChecksTest, DreamFlashChecksInTheirOrder) {
    using Tools::DreamFlashCheck;
    // One state is carried through the whole test and each step removes just one obstacle, so each
    // result names the next check in line. With only the tools file present, for example, the
    // plugin is reported and not the missing connections.
    Tools::DreamFlashState state;
    state.dreamFlashActive = true;
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::DreamFlashActive);
    state.dreamFlashActive = false;
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::NoFolder);
    state.folder = dir.path();
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::ToolsMissing);
    makeFile(Tools::ToolsFile);
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::PluginMissing);
    makeFile(Tools::PluginFile);
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::PluginConfigMissing);
    makeFile(Tools::PluginConfigFile);
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::NoTelnet);
    state.telnetConnected = true;
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::NoFtp);
    state.ftpConnected = true;
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::Ready);
    // The image in flash is checked before anything else.
    state.dreamFlashActive = true;
    EXPECT_EQ(Tools::checkDreamFlash(state), DreamFlashCheck::DreamFlashActive);

    // The folder is given with a slash at its end and the expected path has just one there, so the
    // separator must not be doubled.
    EXPECT_EQ(Tools::dreamFlashFile(dir.path() + QLatin1Char('/'), Tools::PluginFile),
              dir.filePath(Tools::PluginFile));
}

} // namespace
