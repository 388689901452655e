/*
 * Checks the About dialog's texts, fixed and translated, its closing and reopening, and its web
 * link. Each test builds its own dialog and reaches the labels and the button by object name.
 * Translated parts are told apart by a translator that puts brackets around the dialog's texts
 * while it is being built. For the link test a handler takes the URL in place of the desktop, so
 * no browser starts.
 */
#include "ulv.h"
#include "ulvaboutdialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <QTranslator>
#include <QUrl>

// Marks every text of the About dialog that goes through the catalogue, so a
// test sees which parts are translated and which stay fixed.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        // A null string tells Qt that this translator has nothing for the text, so texts of other
        // contexts stay unmarked.
        if (qstrcmp(context, "ULVAboutDialog") != 0)
            return QString();
        return QLatin1Char('[') + QString::fromUtf8(sourceText) + QLatin1Char(']');
    }
    // installTranslator() returns false for an empty translator, and the base class calls itself
    // empty as long as no catalogue is loaded.
    bool isEmpty() const override { return false; }
};

// Receives the URLs that the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler() calls this by its name, so it must stay a slot that takes one QUrl.
    void openUrl(const QUrl &url) { urls << url; }
};

class TestAboutDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void content();
    void translatedParts();
    void closeHidesAndShowsAgain();
    void linkOpensBrowserAndKeepsDialog();

private:
    static QLabel *textLabel(ULVAboutDialog &dialog);
};

void TestAboutDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

QLabel *TestAboutDialog::textLabel(ULVAboutDialog &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("textLabel"));
}

void TestAboutDialog::content()
{
    QWidget parent;
    ULVAboutDialog dialog(&parent);
    QCOMPARE(dialog.parentWidget(), &parent);
    QVERIFY(!dialog.isModal());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), ULV::TITLE + QStringLiteral(" - À propos"));
    // The mask drops the other window hints. What remains is Qt::Dialog (0x3) plus the fixed-size
    // hint (0x100), which makes 0x103.
    QCOMPARE(int(dialog.windowFlags() & (Qt::WindowType_Mask | Qt::MSWindowsFixedSizeDialogHint)), 0x103);

    QLabel *icon = dialog.findChild<QLabel *>(QStringLiteral("iconLabel"));
    QVERIFY(icon);
    QVERIFY(icon->text().startsWith(QStringLiteral("<html><img src=\"")));
    // Just the end of the path is compared, since its start depends on where the resource tree
    // lies.
    QVERIFY(icon->text().endsWith(QStringLiteral("/share/pixmaps/ulv/ulv128.png\"/></html>")));
    QCOMPARE(icon->alignment(), Qt::AlignLeft | Qt::AlignTop);

    QLabel *text = textLabel(dialog);
    QVERIFY(text);
    // qVersion() is the version of the Qt library loaded at run time, so the expected line follows
    // the library in use.
    const QString expectedToolkit = QStringLiteral("Basé sur Qt %1 (%2 bits)</p>")
                                        .arg(QString::fromLatin1(qVersion()))
                                        .arg(QSysInfo::WordSize);
    QVERIFY2(text->text().contains(expectedToolkit), qPrintable(text->text()));
    QVERIFY(!text->text().contains(QStringLiteral("4.6.2")));
    QVERIFY(text->text().startsWith(QStringLiteral("<html><h3>") + ULV::TITLE + QStringLiteral("</h3><p>")));
    QVERIFY(text->text().contains(QStringLiteral("<p>Auteur : Ulvo</p>")));
    QVERIFY(text->text().endsWith(QStringLiteral("<a href=\"") + ULV::WEB_SITE + QStringLiteral("\">")
                                  + ULV::WEB_SITE + QStringLiteral("</a></p></html>")));
    QVERIFY(text->openExternalLinks());
    QCOMPARE(text->alignment(), Qt::AlignLeft | Qt::AlignTop);

    QPushButton *close = dialog.findChild<QPushButton *>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Fermer"));
}

void TestAboutDialog::translatedParts()
{
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The constructor fetches the texts, so the translator can go right after it and the marks are
    // still there to compare.
    ULVAboutDialog dialog(nullptr);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(dialog.windowTitle(), ULV::TITLE + QStringLiteral(" - [À propos]"));
    const QString text = textLabel(dialog)->text();
    // "Qt", the colon and the name stand outside the brackets: they must not go through the
    // catalogue.
    QVERIFY2(text.contains(QStringLiteral("<p>[Basé sur] Qt ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<p>[Auteur] : Ulvo</p>")));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("closeButton"))->text(), QStringLiteral("[Fermer]"));
}

void TestAboutDialog::closeHidesAndShowsAgain()
{
    QWidget parent;
    ULVAboutDialog dialog(&parent);
    const QString before = textLabel(dialog)->text();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    dialog.show();
    QVERIFY(dialog.isVisible());
    QCOMPARE(textLabel(dialog)->text(), before);
}

void TestAboutDialog::linkOpensBrowserAndKeepsDialog()
{
    UrlCatcher catcher;
    const QString scheme = QUrl(ULV::WEB_SITE).scheme();
    QDesktopServices::setUrlHandler(scheme, &catcher, "openUrl");

    ULVAboutDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLabel *text = textLabel(dialog);

    // The label shows the pointing hand over its link: find the link that way,
    // then click it.
    QPoint link(-1, -1);
    // Scans in steps of 2 pixels down and 3 across, fine enough to hit a line of text. The outer
    // loop ends once link.x() is no longer negative.
    for (int y = 1; y < text->height() && link.x() < 0; y += 2) {
        for (int x = 1; x < text->width(); x += 3) {
            QTest::mouseMove(text, QPoint(x, y));
            if (text->cursor().shape() == Qt::PointingHandCursor) {
                // Clicks one step further in than the first hit, away from the link's edge: a hit
                // at x = 40 gives a click at 43.
                link = QPoint(x + 3, y);
                break;
            }
        }
    }
    QVERIFY2(link.x() >= 0, "no link found in the About text");
    QTest::mouseClick(text, Qt::LeftButton, {}, link);
    QDesktopServices::unsetUrlHandler(scheme);

    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first(), QUrl(ULV::WEB_SITE));
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
