// Passwords of a shared world's address are never shown, wherever in the address they were
// written. (What is taken as an address at all is in the hostile-input table.)
#include "share/ConnectionUri.h"

#include <gtest/gtest.h>

using tb::hidePasswords;

TEST(ConnectionUri, PasswordsAreHiddenWhereverTheyWereWritten) {
    const std::string uri = "postgresql://builder:s3cret%40PW@[::1/world";
    // libpq quotes the URI, or the token it could not read, in its messages.
    EXPECT_EQ(hidePasswords("in URI: \"" + uri + "\"", uri),
              "in URI: \"postgresql://builder:***@[::1/world\"");
    EXPECT_EQ(hidePasswords("token: \"s3cret%40PW\", decoded s3cret@PW", uri),
              "token: \"***\", decoded ***");
    // An '@' or '/' that was not escaped is part of the password.
    EXPECT_EQ(hidePasswords("postgresql://u:a/b@c@host/db", "postgresql://u:a/b@c@host/db"),
              "postgresql://u:***@host/db");
    EXPECT_EQ(hidePasswords("bad: \"x?password=abcd&sslmode=q\"",
                            "postgresql://h/db?sslmode=q&Password=abcd"),
              "bad: \"x?password=***&sslmode=q\"");
    EXPECT_EQ(hidePasswords("host=h password='it''s' x", "host=h password = 'it\\'s' user=u"),
              "host=h password='it''s' x");
    EXPECT_EQ(hidePasswords("read it\\'s and it's", "host=h password = 'it\\'s' user=u"),
              "read *** and ***");
    // A short password is hidden only where it stands whole, so the message stays readable.
    EXPECT_EQ(hidePasswords("connection to \"ab\" failed for ab:ab@", "postgresql://u:ab@h/d"),
              "connection to \"***\" failed for ab:***@");
    EXPECT_EQ(hidePasswords("typed secret here", "postgresql://h/d", {"secret"}), "typed *** here");
}
