// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/cloud/CloudAccount.h"
#include "directory/cloud/CloudRecord.h"
#include "directory/cloud/CloudSetup.h"
#include "directory/cloud/CredentialStore.h"
#include "directory/cloud/HttpDates.h"
#include "directory/cloud/NextcloudLoginFlow.h"
#include "directory/cloud/WebDavDatabase.h"
#include "util/HttpTransport.h"
#include "support/WebDavServer.h"
#include "util/UserDefaults.h"

#include <QtTest>

namespace {
using Result = std::pair<std::optional<CloudRecord>, CloudError>;
using Code = CloudError::Code;

CloudRecord newRecord(const QByteArray& favorites) {
    CloudRecord record;
    record.recordType = QStringLiteral("AppData");
    record.recordName = QStringLiteral("AppData.1");
    record.fields = {{QStringLiteral("favorite_stations"), favorites}};
    return record;
}

// The small WebDAV stand-in of fake_dav_server.py on a free loopback port, for what Apache
// cannot be made to do.
struct FakeDavServer : ScriptServer {
    explicit FakeDavServer(const QStringList& arguments)
        : ScriptServer("tests/cloud/fake_dav_server.py", arguments) {}
    // Each {"method", "path", "headers"}, oldest first.
    QJsonArray requests() { return QJsonDocument::fromJson(call(QStringLiteral("/_requests"))).array(); }
};
QByteArray tagged(const QCborValue& root, quint64 tag = cloudenvelope::kRecordTag) {
    return QCborValue(QCborTag(cloudenvelope::kSelfDescribeTag), QCborValue(QCborTag(tag), root)).toCbor();
}

QCborMap recordMap(const QCborValue& fields) {
    return QCborMap{{QStringLiteral("recordType"), QStringLiteral("AppData")},
                    {QStringLiteral("recordName"), QStringLiteral("AppData.1")},
                    {QStringLiteral("fields"), fields}};
}
// The Login Flow v2 stand-in of fake_login_server.py on a free loopback port.
const char* const kLoginServer = "tests/cloud/fake_login_server.py";
} // namespace

// The cloud record, its envelope and its WebDAV store; setting up an account.
class TestCloudWebDav : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void envelopeRoundTrip() {
        CloudRecord record = newRecord(QByteArray("\x00\xff\xd9", 3));
        record.fields.insert(QStringLiteral("recent_stations"), QByteArray());
        const QByteArray bytes = cloudenvelope::encode(record);
        QVERIFY(bytes.startsWith("\xd9\xd9\xf7")); // self-described CBOR
        const std::optional<CloudRecord> back = cloudenvelope::decode(bytes);
        QVERIFY(back);
        QCOMPARE(std::tie(back->recordType, back->recordName, back->fields),
                 std::tie(record.recordType, record.recordName, record.fields));

        // A later version may add keys: they are passed over.
        QCborMap extended = recordMap(QCborMap{{QStringLiteral("favorite_stations"), QByteArray("x")}});
        extended.insert(QStringLiteral("zone"), QStringLiteral("default"));
        QVERIFY(cloudenvelope::decode(tagged(extended)));
    }

    void envelopeRefuses_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a station list, not a record") << tagged(recordMap(QCborMap()), 0x4F535401);
        QTest::newRow("no format tag") << QCborValue(recordMap(QCborMap())).toCbor();
        QTest::newRow("fields missing") << tagged(recordMap(QCborValue()));
        QTest::newRow("field as text")
            << tagged(recordMap(QCborMap{{QStringLiteral("favorite_stations"), QStringLiteral("x")}}));
        QTest::newRow("field named by a number") << tagged(recordMap(QCborMap{{1, QByteArray("x")}}));
        QTest::newRow("bytes after the record") << tagged(recordMap(QCborMap())) + QByteArray("\x00", 1);
        QTest::newRow("cut short") << tagged(recordMap(QCborMap())).chopped(2);
    }

    void envelopeRefuses() {
        QFETCH(QByteArray, bytes);
        QString why;
        QVERIFY(!cloudenvelope::decode(bytes, &why));
        QVERIFY(!why.isEmpty());
    }

    void httpDates() {
        const QDateTime date(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
        QCOMPARE(httpdates::parse("Sun, 06 Nov 1994 08:49:37 GMT"), date);
        QCOMPARE(httpdates::parse(httpdates::format(date)), date);
        QCOMPARE(httpdates::parse("Wed, 1 Jan 2025 00:00:00 GMT"), QDate(2025, 1, 1).startOfDay(Qt::UTC));
        QVERIFY(!httpdates::parse("Sun, 06 Nov 1994 08:49:37 PST").isValid()); // not GMT
        QVERIFY(!httpdates::parse("S 6 Nov -0995 16:49:37 GMT").isValid());    // found by fuzzing
    }

    // The folders of a Nextcloud under a path, for a user name that needs escaping.
    void folderURLs() {
        const CloudAccount account{.serverURL = QUrl("https://example.org/nextcloud/"),
                                   .user = QStringLiteral("a b@example.org"),
                                   .kind = CloudAccount::ServerKind::Nextcloud};
        QVERIFY(account.isComplete());
        const QString folder =
            QStringLiteral("https://example.org/nextcloud/remote.php/dav/files/a%20b%40example.org/");
        QCOMPARE(account.folderURL().toString(QUrl::FullyEncoded), folder);
        QCOMPARE(account.appFolderURL().toString(QUrl::FullyEncoded),
                 folder + QStringLiteral("Ostrel%20Radio/"));
    }

    void cleanup() {
        server.start();
        for (const char* folder : {"dav/Ostrel Radio", "lax/Ostrel Radio"})
            QDir(server.documentPath(QString::fromLatin1(folder))).removeRecursively();
    }

    void recordLifecycle() {
        auto db = database(server.url(QStringLiteral("/dav/")));
        // The first save makes the application's folder and the record.
        auto [created, createError] = save(*db, newRecord("one"));
        QVERIFY2(created, qPrintable(createError.message));
        QVERIFY(!created->changeTag.isEmpty() && !created->changeTag.startsWith("W/"));
        QVERIFY(created->modificationDate.isValid());
        auto [fetched, fetchError] = fetch(*db);
        QVERIFY2(fetched, qPrintable(fetchError.message));
        QCOMPARE(std::tie(fetched->changeTag, fetched->modificationDate, fetched->fields),
                 std::tie(created->changeTag, created->modificationDate, created->fields));

        // A save over the fetched version goes through; one more over the same version does not.
        CloudRecord changed = *fetched;
        changed.fields.insert(QStringLiteral("recent_stations"), "two");
        auto [saved, saveError] = save(*db, changed);
        QVERIFY2(saved, qPrintable(saveError.message));
        QVERIFY(saved->changeTag != fetched->changeTag);
        changed.fields.insert(QStringLiteral("recent_stations"), "three");
        QCOMPARE(save(*db, changed).second.code, Code::ServerRecordChanged);
        QCOMPARE(save(*db, newRecord("four")).second.code, Code::ServerRecordChanged); // nor a new record
        QCOMPARE(fetch(*db).first->fields.value(QStringLiteral("recent_stations")), QByteArray("two"));
    }

    // What the set-up's check of the server, then a fetch and a first save say of an account.
    void accounts_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("checkCode");
        QTest::addColumn<int>("fetchCode");
        QTest::addColumn<int>("saveCode");
        const QString pw = WebDavServer::kPassword;
        const int ok = int(Code::None);
        const int absent = int(Code::RecordNotFound);
        const int refused = int(Code::NotAuthenticated);
        const int down = int(Code::NetworkUnavailable);
        const int rejected = int(Code::ServerRejected);
        const QString wrong = QStringLiteral("wrong");
        QTest::newRow("honours If-Match") << "/dav/" << pw << ok << absent << ok;
        QTest::newRow("ignores If-Match: warned") << "/lax/" << pw << ok << absent << ok;
        QTest::newRow("wrong password") << "/dav/" << wrong << refused << refused << refused;
        QTest::newRow("server down") << "/dav/" << pw << down << down << down;
        QTest::newRow("no folder") << "/nowhere/" << pw << rejected << absent << rejected;
    }

    void accounts() {
        QFETCH(QString, folder);
        QFETCH(QString, password);
        QFETCH(int, checkCode);
        QFETCH(int, fetchCode);
        QFETCH(int, saveCode);
        const bool warned = folder == "/lax/";
        auto db = database(server.url(folder), password);
        if (checkCode == int(Code::NetworkUnavailable))
            server.stop();
        std::optional<WebDavDatabase::ServerCheck> check;
        db->checkServer([&](WebDavDatabase::ServerCheck result) { check = result; });
        QVERIFY(QTest::qWaitFor([&] { return check.has_value(); }, 30000));
        QVERIFY2(int(check->error.code) == checkCode, qPrintable(check->error.message));
        QCOMPARE(!check->warning.isEmpty(), warned);
        if (checkCode == int(Code::None)) {
            QCOMPARE(check->refusesStaleSaves, !warned);
            // The application's folder is there, and the scratch file is gone.
            const QDir appFolder(server.documentPath(folder.mid(1) + QStringLiteral("Ostrel Radio")));
            QVERIFY(appFolder.exists() && appFolder.isEmpty(QDir::Files | QDir::Hidden));
        }
        auto [fetched, fetchError] = fetch(*db);
        QVERIFY(!fetched);
        QCOMPARE(int(fetchError.code), fetchCode);
        QVERIFY(!fetchError.message.isEmpty());
        auto [saved, saveError] = save(*db, newRecord("x"));
        QCOMPARE(bool(saved), saveCode == int(Code::None));
        QCOMPARE(int(saveError.code), saveCode);
    }

    void waitsWhenAskedTo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        const int absent = int(Code::RecordNotFound);
        QTest::newRow("Retry-After in seconds") << QStringList{"--busy", "2"} << absent;
        QTest::newRow("Retry-After as a date")
            << QStringList{"--busy", "2", "--retry-after", "date"} << absent;
        QTest::newRow("still busy after two waits") << QStringList{"--busy", "3"} << int(Code::RateLimited);
        QTest::newRow("huge Retry-After") << QStringList{"--busy", "2", "--retry-after", "huge"} << absent;
        QTest::newRow("answer that never ends") << QStringList{"--trickle"} << int(Code::NetworkUnavailable);
    }

    void waitsWhenAskedTo() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        FakeDavServer fake(arguments);
        auto db = database(fake.url(QStringLiteral("/")));
        QCOMPARE(int(fetch(*db).second.code), code);
        // The first try and two after waiting; an endless answer is cut and not retried.
        QCOMPARE(fake.requests().size(), code == int(Code::NetworkUnavailable) ? 1 : 3);
    }

    // Tags that cannot be compared: weak ones, or a wrong ETag beside Nextcloud's OC-ETag; or a
    // tag and dates that only the folder listing (PROPFIND) gives. A save over the fetched
    // version still goes through, with a condition the server can check. No request carries
    // the session cookie the server sets, nor asks for a compressed answer.
    void tagsTheServerCannotCompare_data() {
        QTest::addColumn<QString>("quirk");
        QTest::newRow("weak tags: If-Unmodified-Since, never If-Match") << "--weak";
        QTest::newRow("OC-ETag comes before ETag") << "--oc-etag";
        QTest::newRow("tag and dates only in the listing") << "--propfind-only";
    }

    void tagsTheServerCannotCompare() {
        QFETCH(QString, quirk);
        FakeDavServer fake({quirk});
        auto db = database(fake.url(QStringLiteral("/")));
        QVERIFY(save(*db, newRecord("one")).first);
        auto [fetched, fetchError] = fetch(*db);
        QVERIFY2(fetched, qPrintable(fetchError.message));
        QCOMPARE(fetched->changeTag.startsWith("W/"), quirk == "--weak");
        QVERIFY(fetched->modificationDate.isValid());
        QCOMPARE(fetched->creationDate.isValid(), quirk == "--propfind-only");
        CloudRecord changed = *fetched;
        changed.fields.insert(QStringLiteral("recent_stations"), "two");
        auto [saved, saveError] = save(*db, changed);
        QVERIFY2(saved, qPrintable(saveError.message));

        QJsonObject lastPut;
        for (const QJsonValue& request : fake.requests()) {
            const QJsonObject headers = request[QLatin1String("headers")].toObject();
            QVERIFY(!headers.contains(QLatin1String("cookie")));
            QCOMPARE(headers[QLatin1String("accept-encoding")].toString(), QStringLiteral("identity"));
            QVERIFY(headers[QLatin1String("authorization")].toString().startsWith(QLatin1String("Basic ")));
            if (request[QLatin1String("method")] == QLatin1String("PUT"))
                lastPut = headers;
        }
        QCOMPARE(lastPut.contains(QLatin1String("if-match")), quirk != "--weak");
        QCOMPARE(lastPut.contains(QLatin1String("if-unmodified-since")), quirk == "--weak");
    }

    void commandLine_data() {
        // A path on the test server, or a whole address.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("folder"); // the WebDAV folder found, when configured
        const int any = int(CloudAccount::ServerKind::Auto);
        const int nextcloud = int(CloudAccount::ServerKind::Nextcloud);
        const int ok = CloudSetup::Configured;
        const int usage = CloudSetup::UsageError;
        const int refused = CloudSetup::LoginRefused;
        const int unusable = CloudSetup::ServerUnusable;
        const QString pw = WebDavServer::kPassword;
        const QString nc = QStringLiteral("/nc/remote.php/dav/files/alice/");
        const QString wrong = QStringLiteral("wrong");
        QTest::newRow("WebDAV folder") << "/dav/" << pw << any << ok << "/dav/";
        QTest::newRow("Nextcloud detected") << "/nc" << pw << any << ok << nc;
        QTest::newRow("Nextcloud named") << "/nc/" << pw << nextcloud << ok << nc;
        QTest::newRow("Nextcloud's WebDAV folder") << nc.chopped(1) << pw << any << ok << nc;
        QTest::newRow("server ignores If-Match") << "/lax/" << pw << any << ok << "/lax/";
        QTest::newRow("wrong password") << "/dav/" << wrong << any << refused << "";
        QTest::newRow("no password") << "/dav/" << QString() << any << usage << "";
        QTest::newRow("no folder there") << "/nowhere/" << pw << any << unusable << "";
        QTest::newRow("not an http address") << "ftp://127.0.0.1:%1/dav/" << pw << any << usage << "";
        QTest::newRow("plain http elsewhere") << "http://192.0.2.1:%1/dav/" << pw << any << usage << "";
        QTest::newRow("user and password in the address")
            << "http://bob:hunter2@127.0.0.1:%1/dav/" << pw << any << ok << "/dav/";
    }

    void commandLine() {
        QFETCH(QString, path);
        QFETCH(QString, password);
        QFETCH(int, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        UserDefaults defaults(settingsFile);
        MemoryCredentialStore credentials;
        QString input = password + QStringLiteral("\n");
        QString output;
        QTextStream in(&input);
        QTextStream out(&output);
        const QString url =
            path.startsWith(u'/') ? server.url(path).toString() : path.arg(server.url().port());

        const int code = CloudSetup::configureFromCommandLine(url, WebDavServer::kUser, in, out, transport, defaults,
                                                              credentials, CloudAccount::ServerKind(kind));
        QVERIFY2(code == exitCode, qPrintable(output));
        QCOMPARE(output.contains(QLatin1String("Warning:")), folder == "/lax/");
        const CloudAccount stored = CloudAccount::load(defaults);
        // What the program then starts with: no account, unless the set-up succeeded.
        QCOMPARE(CloudSetup::makeDatabase(transport, defaults, credentials)->hasAccount(),
                 exitCode == CloudSetup::Configured);
        if (path.startsWith(QLatin1String("http:")) && exitCode != CloudSetup::Configured)
            QVERIFY(output.contains(QLatin1String("https://"))); // told why, before any request
        if (exitCode != CloudSetup::Configured) {
            QVERIFY(!stored.enabled);
            QVERIFY(credentials.passwords().isEmpty());
            return;
        }
        QVERIFY(stored.isActive());
        QCOMPARE(stored.folderURL(), server.url(folder));
        QCOMPARE(credentials.passwords().value(stored.credentialKey()), password);
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray written = settings.readAll(); // no password in it, nor the one in the address
        QVERIFY(!written.contains(password.toUtf8()) && !written.contains("hunter2"));
    }

    // The login in the browser, as the server's Login Flow v2 answers it.
    void loginFlow_data() {
        QTest::addColumn<QStringList>("serverArguments");
        QTest::addColumn<QString>("address");   // empty: the stand-in's
        QTest::addColumn<QString>("errorPart"); // null: the login is granted
        QTest::newRow("granted in the browser") << QStringList{"--pending", "2"} << QString() << QString();
        QTest::newRow("no login flow") << QStringList{"--mode", "broken"} << QString() << "does not offer";
        QTest::newRow("plain http elsewhere")
            << QStringList{} << "http://cloud.example.org" << QStringLiteral("https://");
        QTest::newRow("never granted") << QStringList{"--pending", "1000"} << QString() << "not completed";
    }

    void loginFlow() {
        QFETCH(QStringList, serverArguments);
        QFETCH(QString, address);
        QFETCH(QString, errorPart);
        ScriptServer server(kLoginServer, serverArguments);
        NextcloudLoginFlow flow(transport, {50, errorPart.isNull() ? 20000 : 1000});
        QSignalSpy page(&flow, &NextcloudLoginFlow::loginPageReady);
        QSignalSpy failed(&flow, &NextcloudLoginFlow::failed);
        QSignalSpy done(&flow, &NextcloudLoginFlow::finished);
        flow.start(address.isEmpty() ? server.url(QStringLiteral("/nc")) : QUrl(address));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count() + done.count(), 1, 20000);
        QVERIFY(!flow.isRunning());
        if (!errorPart.isNull()) {
            QVERIFY(failed.value(0).value(0).toString().contains(errorPart));
            return;
        }
        QCOMPARE(page.count(), 1);
        QVERIFY(page.first().first().toUrl().path().endsWith("/login/v2/flow/abc"));
        QCOMPARE(done.value(0).mid(1, 2), (QVariantList{"alice", "app-pass-123"}));
    }

    // Cancelled while the granting answer is on its way: nothing comes of that answer.
    void cancelledLoginIgnoresALateGrant() {
        ScriptServer server(kLoginServer, {"--pending", "0", "--grant-delay", "0.5"});
        NextcloudLoginFlow flow(transport, {50, 20000});
        QSignalSpy failed(&flow, &NextcloudLoginFlow::failed);
        QSignalSpy done(&flow, &NextcloudLoginFlow::finished);
        flow.start(server.url(QStringLiteral("/nc")));
        QTRY_COMPARE_WITH_TIMEOUT(server.call(QStringLiteral("/_control/polls")), QByteArray("1"), 20000);
        flow.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(server.call(QStringLiteral("/_control/granted")), QByteArray("1"), 20000);
        QTest::qWait(300); // the answer's way back: it must change nothing
        QCOMPARE(done.count() + failed.count(), 0);
        QVERIFY(!flow.isRunning());
    }

private:
    std::unique_ptr<WebDavDatabase> database(const QUrl& folder,
                                             const QString& password = WebDavServer::kPassword) {
        const CloudAccount account{.serverURL = folder, .user = WebDavServer::kUser, .enabled = true};
        credentials.writePassword(account.credentialKey(), password, [](QString) {});
        const WebDavDatabase::Options options{
            .timeoutMs = 20000, .totalTimeoutMs = 3000, .defaultRetryAfterMs = 100, .maxRetryAfterMs = 1000};
        auto db = std::make_unique<WebDavDatabase>(transport, credentials, options);
        db->setAccount(account);
        return db;
    }
    // Runs one request of the store and waits for its answer.
    template <typename Start> static Result await(Start start) {
        std::optional<Result> result;
        start([&](std::optional<CloudRecord> r, CloudError e) { result = Result{r, e}; });
        (void)QTest::qWaitFor([&] { return result.has_value(); }, 30000);
        return result.value_or(Result{std::nullopt, CloudError::make(Code::ServerRejected, "no answer")});
    }
    static Result fetch(WebDavDatabase& db) {
        return await([&](auto done) { db.fetchRecord(QStringLiteral("AppData.1"), done); });
    }
    static Result save(WebDavDatabase& db, const CloudRecord& record) {
        return await([&](auto done) { db.saveRecord(record, done); });
    }

    HttpTransport transport;
    MemoryCredentialStore credentials;
    WebDavServer server;
};

QTEST_GUILESS_MAIN(TestCloudWebDav)
#include "tst_cloudwebdav.moc"
