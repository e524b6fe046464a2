#pragma once
#include "common/DataSchema.h"
#include "data/Database.h"

#include <QTemporaryDir>
#include <functional>

namespace kv::test {

// A fresh data folder laid by the set-up code, removed with the fixture.
class TestFolder {
public:
    explicit TestFolder(const schema::GymDetails& gym = {});
    // An empty folder; lay only the files a test names.
    struct Empty {};
    explicit TestFolder(Empty);

    const DataFolder& data() const { return data_; }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    Connection open(const QString& name) const;
    // Runs one statement on a file.
    void exec(const QString& name, const QString& sql, const QVariantList& params = {}) const;
    // The text of one column of the first row of a query; "<none>" without a row.
    QString value(const QString& name, const QString& sql, const QVariantList& params = {}) const;
    void writeText(const QString& name, const QByteArray& bytes) const;
    // Puts in the place of a data file one of an older layout, without a
    // password, built by the statements.
    void writeOlderFile(const QString& name, const QStringList& statements) const;

private:
    QTemporaryDir dir_;
    DataFolder data_;
};

// The bytes of a file (empty when it cannot be read), to show that a file
// was left as it was.
QByteArray bytesOf(const QString& path);
// A file anywhere, its folders made first.
void writeFile(const QString& path, const QByteArray& bytes);
// A link a gym may leave where the program replaces a folder, pointing at no
// folder: at one of the gym's files, then at nothing. For each, `attempt`
// runs the replacement and answers the message it shows, which must name the
// link; the link and the gym's file must stay as they were.
void expectLinkToNoFolderRefused(const QString& place, const std::function<QString()>& attempt);
// Every entry under a folder that is not owner-only as "name mode" (octal):
// a file not 600, a folder not 700. Links are listed as they are.
QStringList notOwnerOnly(const QString& folder);
// Runs with the mask most computers have, so that a file left open to others
// shows whatever mask the tests run under.
class CommonMask {
public:
    CommonMask();
    ~CommonMask();
    CommonMask(const CommonMask&) = delete;
    CommonMask& operator=(const CommonMask&) = delete;

private:
    unsigned old_;
};
// Noise, to stand for a damaged or foreign file.
QByteArray randomBytes(int n);

}  // namespace kv::test
