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
    // "127.0.0.1:port", or "" when no sink runs for these tests. It offers no
    // STARTTLS.
    static QString server();
    // Where it offers STARTTLS, and takes a login only once encrypted; its
    // certificate is the file secureServerAuthority() names.
    static QString secureServer();
    static QString secureServerAuthority();
    // Where it takes connections and never answers, as a hung server does.
    static QString silentServer();
    // Whether the tests must have it: the test script started the servers,
    // or the tests run in CI.
    static bool required();
    // The messages whose envelope goes to the address, in the order received.
    static QList<QJsonObject> messagesTo(const QString& address);
    // Every AUTH command that named the user, on any of its ports: mechanism,
    // user, and tls (whether the link was encrypted when it came).
    static QList<QJsonObject> loginsBy(const QString& user);
    // How many times it refused the user's login (the password "recusada").
    static int refusedLogins(const QString& user);
    // An address that no other test of this run uses.
    static QString freshAddress(const QString& name);
};

// The domain whose messages the sink takes whole and never confirms.
inline const QString kStallingDomain = QStringLiteral("demora.example.org");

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
