#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace kv::test {

// The SMTP sink that the test script starts (scripts/test-servers.sh): where
// it listens and what it received. Each message it keeps is a JSON object:
// mail_from, rcpt_tos, login_user, login_password, raw, headers, subject
// and body (both decoded as a mail reader decodes them).
struct SmtpSink {
    // "127.0.0.1:port", or "" when no sink runs for these tests.
    static QString server();
    // Where it takes connections and never answers, as a hung server does.
    static QString silentServer();
    // Whether the tests must have it: the test script started the servers,
    // or the tests run in CI.
    static bool required();
    // The messages whose envelope goes to the address, in the order received.
    static QList<QJsonObject> messagesTo(const QString& address);
    // How many times it refused the user's login (the password "recusada").
    static int refusedLogins(const QString& user);
    // An address that no other test of this run uses.
    static QString freshAddress(const QString& name);
};

}  // namespace kv::test

// At the start of a test that talks to the sink: fails when the sink should
// be there and is not, skips with the reason when the tests run by hand.
#define KV_NEED_SMTP_SINK()                                                                            \
    do {                                                                                               \
        if (kv::test::SmtpSink::server().isEmpty()) {                                                  \
            if (kv::test::SmtpSink::required())                                                        \
                FAIL() << "the SMTP sink is not running (KV_SMTP_SINK is not set)";                    \
            GTEST_SKIP() << "no SMTP sink: run the tests through ./test.sh to talk to a real server"; \
        }                                                                                              \
    } while (0)
