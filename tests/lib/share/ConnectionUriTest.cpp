// Addresses of a shared world: what is taken as one, and passwords never shown, wherever
// in the address they were written.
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

TEST(ConnectionUri, OnlyAUriOrKeywordSettingsAreTakenAsAnAddress) {
    for (const char* good :
         {"postgresql://builder@host/world", "postgres://h/d", "host=/tmp port=5432 dbname=world"})
        EXPECT_EQ(tb::connectionUriProblem(good), "") << good;
    EXPECT_NE(tb::connectionUriProblem("").find("no connection URI was given"), std::string::npos);
    EXPECT_NE(tb::connectionUriProblem(" \t").find("no connection URI was given"),
              std::string::npos);
    EXPECT_NE(tb::connectionUriProblem("world").find("\"world\" is no connection URI"),
              std::string::npos);
    const std::string other = tb::connectionUriProblem("http://u:pw1234@h/d?password=x");
    EXPECT_NE(other.find("begins with postgresql://"), std::string::npos) << other;
    EXPECT_EQ(other.find("pw1234"), std::string::npos) << other;
}
