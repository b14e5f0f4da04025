#include "directory/cloud/CloudSetup.h"
#include "directory/cloud/CredentialStore.h"
#include "support/WebDavServer.h"
#include "util/UserDefaults.h"

#include <QtTest>

class TestCloudSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data() {
        QTest::addColumn<QString>("path"); // on the test server; empty: an unusable address; or a whole address
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("folder"); // the WebDAV folder found, when configured
        QTest::addColumn<bool>("warned");
        const int autoKind = int(CloudAccount::ServerKind::Auto);
        const QString pw = WebDavServer::kPassword;
        QTest::newRow("WebDAV folder") << "/dav/" << pw << autoKind << int(CloudSetup::Configured) << "/dav/"
                                       << false;
        QTest::newRow("Nextcloud detected") << "/nc" << pw << autoKind << int(CloudSetup::Configured)
                                            << "/nc/remote.php/dav/files/alice/" << false;
        QTest::newRow("Nextcloud named") << "/nc/" << pw << int(CloudAccount::ServerKind::Nextcloud)
                                         << int(CloudSetup::Configured) << "/nc/remote.php/dav/files/alice/"
                                         << false;
        QTest::newRow("Nextcloud's WebDAV folder given")
            << "/nc/remote.php/dav/files/alice" << pw << autoKind << int(CloudSetup::Configured)
            << "/nc/remote.php/dav/files/alice/" << false;
        QTest::newRow("server ignores If-Match")
            << "/lax/" << pw << autoKind << int(CloudSetup::Configured) << "/lax/" << true;
        QTest::newRow("wrong password") << "/dav/"
                                        << "wrong" << autoKind << int(CloudSetup::LoginRefused) << "" << false;
        QTest::newRow("no password") << "/dav/"
                                     << "" << autoKind << int(CloudSetup::UsageError) << "" << false;
        QTest::newRow("no folder there") << "/nowhere/" << pw << autoKind << int(CloudSetup::ServerUnusable) << ""
                                         << false;
        QTest::newRow("not an http address")
            << "" << pw << autoKind << int(CloudSetup::UsageError) << "" << false;
        QTest::newRow("plain http to another machine")
            << "http://192.0.2.1/dav/" << pw << autoKind << int(CloudSetup::UsageError) << "" << false;
        QTest::newRow("user and password in the address")
            << "http://bob:hunter2@127.0.0.1:%1/dav/" << pw << autoKind << int(CloudSetup::Configured) << "/dav/" << false;
    }

    void commandLine() {
        QFETCH(QString, path);
        QFETCH(QString, password);
        QFETCH(int, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, folder);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        UserDefaults defaults(settingsFile);
        MemoryCredentialStore credentials;
        QString input = password + QStringLiteral("\n");
        QString output;
        QTextStream in(&input);
        QTextStream out(&output);
        const QString url = path.isEmpty()           ? QStringLiteral("ftp://127.0.0.1/dav/")
                            : path.contains(u':') ? QString(path).replace(QLatin1String("%1"), QString::number(server.url().port()))
                                                  : server.url(path).toString();

        const int code = CloudSetup::configureFromCommandLine(url, WebDavServer::kUser, in, out, defaults,
                                                              credentials, CloudAccount::ServerKind(kind));
        QVERIFY2(code == exitCode, qPrintable(output));
        QCOMPARE(output.contains(QLatin1String("Warning:")), warned);
        const CloudAccount stored = CloudAccount::load(defaults);
        // What the program then starts with: no account, unless the set-up succeeded.
        QCOMPARE(CloudSetup::makeDatabase(defaults, credentials)->hasAccount(), exitCode == CloudSetup::Configured);
        if (path.startsWith(QLatin1String("http:")) && exitCode != CloudSetup::Configured)
            QVERIFY2(output.contains(QLatin1String("https://")), qPrintable(output)); // told why, before any request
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
        const QByteArray written = settings.readAll();
        QVERIFY(!written.contains(password.toUtf8())); // never in the settings file
        QVERIFY(!written.contains("hunter2") && !written.contains("bob"));
    }

private:
    WebDavServer server;
};

QTEST_GUILESS_MAIN(TestCloudSetup)
#include "tst_cloudsetup.moc"
