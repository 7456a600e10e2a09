/*
 * Checks that a ReplacingFile collects its data beside the target and puts it in place only at
 * commit(). The tests work in a fresh temporary folder and look at the target's content, mode or
 * kind, and mostly also at the names in the folder, which show whether a working file was left
 * behind.
 */
#include "ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestHelpers.h"

namespace {

class ReplacingFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString path(const QString &name) const { return folder.filePath(name); }
    // Hidden and system entries are listed too, so a working file counts even if its name starts
    // with a dot.
    QStringList entries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(ReplacingFileTest, TheTargetChangesOnlyAtTheCommit) {
    const QString target = path(QStringLiteral("film.ts"));
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_TRUE(
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ReplacingFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("whole new content"), 17);
    // Without the flush the old content below could merely mean that the new bytes were still
    // buffered.
    ASSERT_TRUE(file.flush());
    EXPECT_EQ(readFile(target), QByteArray("old"));
    // The target and the file being written beside it.
    EXPECT_EQ(entries().size(), 2);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(target), QByteArray("whole new content"));
    // Qt reports the rights of the current user next to those of the owner, so the three flags set
    // above come back as five.
    EXPECT_EQ(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                              QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("film.ts")});
}

TEST_F(ReplacingFileTest, AFileNotCommittedLeavesTheTargetAsItWasAndNothingBeside) {
    const QString target = path(QStringLiteral("film.ts"));
    ASSERT_TRUE(writeFile(target, "old"));
    {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    EXPECT_EQ(readFile(target), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("film.ts")});
}

TEST_F(ReplacingFileTest, ANewFileTakesTheUsersMask) {
    // A new file's mode is 0666 without the mask's bits: 0666 & ~027 = 0640. The mask belongs to
    // the whole process, hence the saved value.
    const mode_t before = umask(027);
    {
        ReplacingFile file(path(QStringLiteral("new.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.commit());
    }
    umask(before);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(path(QStringLiteral("new.bin"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// A link already in the folder is replaced: what it points to is never written.
TEST_F(ReplacingFileTest, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(writeFile(outside, "keep"));
    const QString target = path(QStringLiteral("x"));
    ASSERT_TRUE(QFile::link(outside, target));
    ReplacingFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(outside), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST_F(ReplacingFileTest, FailuresSayWhyAndLeaveNothingBeside) {
    // A folder at the target's name cannot be replaced by a file.
    const QString target = path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(target));
    // The folder opens no obstacle to writing beside it; the failure comes only at commit().
    ASSERT_TRUE(writeFile(target + QStringLiteral("/inside"), "x"));
    ReplacingFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(file.errorString().contains(QStringLiteral("Cannot put the file in place")));
    // The file object is still alive here, so the failed commit itself has cleared up, not the
    // destructor.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("folder")});

    // The parent folder does not exist, so open() already fails, and a commit() after that must
    // fail too.
    ReplacingFile nowhere(path(QStringLiteral("missing/sub/file")));
    EXPECT_FALSE(nowhere.open(QIODevice::WriteOnly));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
    EXPECT_FALSE(nowhere.commit());
    ReplacingFile reading(path(QStringLiteral("r")));
    EXPECT_FALSE(reading.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entries() == QStringList{QStringLiteral("folder")});
}

} // namespace
