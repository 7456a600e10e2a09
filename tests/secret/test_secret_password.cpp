/*
 * Checks that passwords sealed by PasswordProtector come back unchanged, and that a damaged value,
 * key or setup is refused instead of guessed at. The fixture tests start in an empty temporary
 * folder, so a key file exists there only after a first protect() or when the test writes one.
 * Reading reports failure as an empty optional, while protect() throws if the key file is
 * unusable. The last test leaves the fixture and lets two threads race to create the key.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "PasswordProtector.h"

namespace {

class PasswordProtectorTest : public ::testing::Test {
protected:
    // The order of these members matters: keyPath is built from dir and protector from keyPath,
    // and the folder is removed last.
    QTemporaryDir dir;
    QString keyPath = dir.filePath(QStringLiteral("tavrel.key"));
    PasswordProtector protector{keyPath};
};

TEST_F(PasswordProtectorTest, RoundTripWithFreshNonceEachTime) {
    const QString password = QStringLiteral("quilnest äß €");
    const QString first = protector.protect(password);
    const QString second = protector.protect(password);
    EXPECT_TRUE(PasswordProtector::isProtected(first));
    EXPECT_TRUE(first.startsWith(QStringLiteral("enc1:")));
    EXPECT_FALSE(first.contains(QStringLiteral("quilnest")));
    EXPECT_NE(first, second);
    EXPECT_EQ(protector.unprotect(first), password);
    EXPECT_EQ(protector.unprotect(second), password);
    // An empty password is a real value: it must come back as an empty string, not as nullopt.
    EXPECT_EQ(protector.unprotect(protector.protect(QString())), QString());
}

TEST_F(PasswordProtectorTest, KeyFileCreatedOnFirstUseForOwnerOnlyAndShared) {
    EXPECT_FALSE(QFile::exists(keyPath));
    const QString stored = protector.protect(QStringLiteral("secret"));
    ASSERT_TRUE(QFile::exists(keyPath));
    // The mask drops the 0x0F00 bits, which describe the current user and repeat the owner's
    // rights when the owner runs the test.
    EXPECT_EQ(QFile::permissions(keyPath) & QFileDevice::Permissions(0xF0FF),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFile(keyPath).size(), 32);

    PasswordProtector second(keyPath);
    EXPECT_EQ(second.unprotect(stored), QStringLiteral("secret"));
    EXPECT_EQ(protector.unprotect(second.protect(QStringLiteral("x"))), QStringLiteral("x"));
}

TEST_F(PasswordProtectorTest, AnythingThatDoesNotAuthenticateIsNullopt) {
    const QString stored = protector.protect(QStringLiteral("secret"));
    // mid(5) skips the five characters of "enc1:".
    QByteArray sealed = QByteArray::fromBase64(stored.mid(5).toLatin1());
    // Flipping a single bit keeps the length and the Base64 valid, so authentication alone can
    // reject the value.
    sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 1);
    const QString tampered = QStringLiteral("enc1:") + QString::fromLatin1(sealed.toBase64());

    const QString cases[] = {
        tampered,
        QStringLiteral("enc1:"),
        QStringLiteral("enc1:not base64 !!"),
        QStringLiteral("enc1:AAAA"),
        QStringLiteral("enc1:") + QString(200, QLatin1Char('A')),
        QStringLiteral("quilnest"),
        stored.left(stored.size() - 4),
    };
    for (const QString &value : cases)
        EXPECT_EQ(protector.unprotect(value), std::nullopt) << value.toStdString();

    PasswordProtector otherKey(dir.filePath(QStringLiteral("other.key")));
    EXPECT_EQ(otherKey.unprotect(stored), std::nullopt);
    // Reading must not create a key; a new one could not open the stored value anyway.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.key"))));
}

TEST_F(PasswordProtectorTest, DamagedKeyFileIsNotReplaced) {
    QFile file(keyPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    EXPECT_THROW(protector.protect(QStringLiteral("x")), std::runtime_error);
    // The five bytes of "short" are still there, so the failed call wrote nothing over them.
    EXPECT_EQ(QFile(keyPath).size(), 5);
}

// Two programs store a password at the same moment and find no key yet:
// one key is made, and each one's value opens with it, in either program.
TEST(PasswordProtectorRaceTest, TwoCreatorsEndWithOneKeyThatOpensBothValues) {
    for (int round = 0; round < 50; ++round) {
        QTemporaryDir dir;
        const QString keyPath = dir.filePath(QStringLiteral("tavrel.key"));
        const PasswordProtector protectors[] = {PasswordProtector(keyPath),
                                                PasswordProtector(keyPath)};
        QString stored[2];
        QString failures[2];
        std::atomic<int> waiting{2};
        const auto store = [&](int i) {
            // Each thread counts itself in and spins until the count is 0, so both reach protect()
            // almost together.
            --waiting;
            while (waiting > 0) {
            }
            // An exception leaving a thread function would end the whole process, so its text is
            // handed over and checked after the joins.
            try {
                stored[i] = protectors[i].protect(QStringLiteral("secret%1").arg(i));
            } catch (const std::exception &error) {
                failures[i] = QString::fromLocal8Bit(error.what());
            }
        };
        std::thread first(store, 0);
        std::thread second(store, 1);
        first.join();
        second.join();
        ASSERT_EQ(failures[0] + failures[1], QString()) << "round " << round;
        for (const PasswordProtector &reader : protectors) {
            ASSERT_EQ(reader.unprotect(stored[0]), QStringLiteral("secret0")) << "round " << round;
            ASSERT_EQ(reader.unprotect(stored[1]), QStringLiteral("secret1")) << "round " << round;
        }
        // Hidden files are listed too, so a leftover temporary file of the losing thread would
        // show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"tavrel.key"}));
    }
}

} // namespace
