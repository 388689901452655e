#ifndef BROWSER_H
#define BROWSER_H

// Headless Chromium as the judge of what a page does: a harness page whose
// script writes its findings as JSON into <pre id="result">, loaded with a
// fresh profile, its DOM dumped and the JSON read back. Each browser test
// writes its own harness; this is the part they share.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Browser {

// $ULV_CHROMIUM, else chromium on the PATH; empty when there is none.
inline QString executable()
{
    const QString chosen = qEnvironmentVariable("ULV_CHROMIUM");
    return chosen.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("chromium")) : chosen;
}

struct Run
{
    QString browser;   // the executable
    QString workDir;   // profile, home and caches go below it
    QString page;      // a local file
    QSize window = QSize(800, 600);
    int loadSeconds = 60;   // the browser stops loading after this and dumps what it has
    int waitSeconds = 120;  // the process is killed after this
    QStringList flags;      // what this harness needs besides the common flags
};

// The harness's result object, or an empty object with *why saying what went
// wrong (the browser's own last words included).
inline QJsonObject resultOf(const Run &run, QString *why)
{
    const QString profile = run.workDir + QStringLiteral("/profile");
    QDir().mkpath(profile);
    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), run.workDir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.workDir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), run.workDir + QStringLiteral("/cache"));
    browser.setProcessEnvironment(env);
    QStringList args = {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                        QStringLiteral("--disable-quic"), QStringLiteral("--user-data-dir=") + profile,
                        QStringLiteral("--timeout=%1").arg(run.loadSeconds * 1000),
                        QStringLiteral("--window-size=%1,%2").arg(run.window.width()).arg(run.window.height())};
    args << run.flags << QStringLiteral("--dump-dom") << QUrl::fromLocalFile(run.page).toString();
    browser.start(run.browser, args);
    if (!browser.waitForStarted(30000)) {
        *why = QStringLiteral("the browser did not start: ") + browser.errorString();
        return {};
    }
    if (!browser.waitForFinished(run.waitSeconds * 1000)) {
        browser.kill();
        browser.waitForFinished(10000);
        *why = QStringLiteral("the browser did not finish within %1 s").arg(run.waitSeconds);
        return {};
    }
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    const QString said = QStringLiteral("\nbrowser said:\n") + QString::fromLocal8Bit(browser.readAllStandardError()).right(3000);
    const QString open = QStringLiteral("<pre id=\"result\">");
    const qsizetype start = dom.indexOf(open);
    const qsizetype end = dom.indexOf(QStringLiteral("</pre>"), start);
    if (start < 0 || end < start) {
        *why = QStringLiteral("no result in the dumped page") + said;
        return {};
    }
    // the text as the DOM serialiser escapes it
    QString json = dom.mid(start + open.size(), end - start - open.size());
    json.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&nbsp;"), QStringLiteral("\u00a0"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) {
        *why = QStringLiteral("unreadable result: ") + json.left(500) + said;
        return {};
    }
    return doc.object();
}

} // namespace Browser

#endif // BROWSER_H
