#pragma once

#include <QString>
#include <optional>

// Turns a password into a stored form that is no clear text and back again.
// The stored form is "enc1:" followed by base64 of a random nonce and the
// authenticated ciphertext; the key lives in a file of its own, readable by
// its owner only, created with random bytes the first time a value is
// protected and never replaced: protectors that create it at the same time
// (in other threads or programs) all use the one made first.
class PasswordProtector {
public:
    explicit PasswordProtector(const QString &keyFilePath);

    // Throws std::runtime_error, naming the key file, when the key cannot be
    // read or created.
    QString protect(const QString &clearText) const;
    // nullopt for anything that does not decode or authenticate, and when
    // there is no key file yet.
    std::optional<QString> unprotect(const QString &stored) const;

    static bool isProtected(const QString &stored);

private:
    QString m_keyFilePath;
};
