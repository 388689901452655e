/*
 * Checks the French and English help pages by parsing them as XML. readPage() walks a page once
 * and gathers its language, title, ids, links, key names and text into a HelpPage, and the tests
 * then query that record instead of the markup. A page that can't be opened or parsed still yields
 * a record, possibly half filled, so the tests look at error before the other fields.
 */
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

// The help pages are written as well-formed markup (every element closed,
// attributes quoted, no named entities beyond XML's own), so an XML reader can
// check them the way a strict browser parser would.
struct HelpPage
{
    // Empty when the page was read to its end as well-formed XML with no id used twice. A later
    // problem replaces an earlier one.
    QString error;
    QString lang;
    QString title;
    QString charset;
    // In document order, and from section elements only; the ids set takes ids from other elements
    // too but keeps no order.
    QStringList sectionIds;
    QSet<QString> ids;
    QStringList localLinks;     // href="#..." targets
    QStringList externalRefs;   // anything the page would fetch or link outside itself
    QString text;               // all character data, white space simplified
    QStringList shortcutKeys;   // <kbd> texts of the shortcuts section
};

static HelpPage readPage(const QString &path)
{
    HelpPage page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = QStringLiteral("cannot open ") + path;
        return page;
    }
    QXmlStreamReader xml(&file);
    QStringList stack;
    // Depth of the element with id shortcuts, counting itself, or -1 outside it. With html, body
    // and section open it is 3, so a kbd inside sits at 4 or deeper.
    int shortcutsDepth = -1;
    bool inKbd = false;
    QString kbd;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QXmlStreamAttributes attributes = xml.attributes();
            stack.append(name);
            if (name == QLatin1String("html"))
                page.lang = attributes.value(QLatin1String("lang")).toString();
            if (name == QLatin1String("meta") && attributes.hasAttribute(QLatin1String("charset")))
                page.charset = attributes.value(QLatin1String("charset")).toString();
            // readElementText() also consumes the title's end tag, so the end-element branch below
            // doesn't see it and the name must come off the stack here; otherwise every later
            // depth would be one too high. For the same reason the title is not part of page.text.
            if (name == QLatin1String("title"))
                page.title = xml.readElementText().simplified(), stack.removeLast();
            const QString id = attributes.value(QLatin1String("id")).toString();
            if (!id.isEmpty()) {
                if (page.ids.contains(id))
                    page.error = QStringLiteral("duplicate id ") + id;
                page.ids.insert(id);
                if (name == QLatin1String("section"))
                    page.sectionIds.append(id);
                if (id == QLatin1String("shortcuts"))
                    shortcutsDepth = int(stack.size());
            }
            // Presence alone counts, so an inline script is listed too; one with a src is listed
            // twice, by name and by address.
            for (const char *external : {"script", "link", "img", "iframe", "object", "embed"}) {
                if (name == QLatin1String(external))
                    page.externalRefs.append(name);
            }
            if (attributes.hasAttribute(QLatin1String("src")))
                page.externalRefs.append(attributes.value(QLatin1String("src")).toString());
            // A bare "#" gives an empty target, which page() rejects because empty ids are not
            // stored.
            const QString href = attributes.value(QLatin1String("href")).toString();
            if (href.startsWith(QLatin1Char('#')))
                page.localLinks.append(href.mid(1));
            else if (!href.isEmpty())
                page.externalRefs.append(href);
            if (name == QLatin1String("kbd") && shortcutsDepth > 0) {
                inKbd = true;
                kbd.clear();
            }
        } else if (xml.isEndElement()) {
            // One kbd element holding Ctrl+S gives that text; separate elements for Ctrl and S
            // would give two entries and no Ctrl+S.
            if (xml.name() == QLatin1String("kbd") && inKbd) {
                page.shortcutKeys.append(kbd);
                inKbd = false;
            }
            // Compared before the pop, while the closing element is still counted. After it, the
            // end tag of the first direct child would already match and end the part too early.
            if (int(stack.size()) == shortcutsDepth)
                shortcutsDepth = -1;
            if (!stack.isEmpty())
                stack.removeLast();
        } else if (xml.isCharacters()) {
            page.text += xml.text();
            if (inKbd)
                kbd += xml.text();
        }
    }
    if (xml.hasError())
        page.error = QStringLiteral("%1 line %2 column %3: %4")
                         .arg(path).arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
    // Done once at the end, because a phrase can arrive in pieces or be wrapped over two source
    // lines: a line break inside "Zoom avant" becomes one space and the phrase is still found.
    page.text = page.text.simplified();
    return page;
}

static QString pagePath(const QString &lang)
{
    return QStringLiteral(ULV_BIN_DIR) + QStringLiteral("/share/docs/") + lang + QStringLiteral(".html");
}

class TestHelpPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void page_data();
    void page();
    void sameSectionsInBothLanguages();
    void shortcuts_data();
    void shortcuts();
    void frenchCommandNames_data();
    void frenchCommandNames();
};

void TestHelpPages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestHelpPages::page_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("title");
    QTest::newRow("French") << "fr" << "Aide d’Ulvane";
    QTest::newRow("English") << "en" << "Ulvane help";
}

void TestHelpPages::page()
{
    QFETCH(QString, lang);
    QFETCH(QString, title);
    const QString path = pagePath(lang);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    const HelpPage page = readPage(path);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.lang, lang);
    QCOMPARE(page.title, title);
    QCOMPARE(page.charset.toLower(), QStringLiteral("utf-8"));
    // Opened from disk, possibly offline: nothing outside the page itself.
    QVERIFY2(page.externalRefs.isEmpty(), qPrintable(page.externalRefs.join(QLatin1Char(' '))));
    // The whole page has been read by now, so a link may point to an id further down.
    for (const QString &target : page.localLinks)
        QVERIFY2(page.ids.contains(target), qPrintable(QStringLiteral("#") + target));
    // The table of contents names every top-level part.
    for (const char *id : {"intro", "open", "maps", "tools", "keyboard", "properties", "code", "save",
                           "export", "history", "view", "language", "shortcuts"})
        QVERIFY2(page.localLinks.contains(QLatin1String(id)), id);
    QVERIFY(page.text.size() > 8000);
}

void TestHelpPages::sameSectionsInBothLanguages()
{
    const HelpPage fr = readPage(pagePath(QStringLiteral("fr")));
    const HelpPage en = readPage(pagePath(QStringLiteral("en")));
    QVERIFY(fr.error.isEmpty());
    QVERIFY(en.error.isEmpty());
    // Two pages without any section would compare equal below; this minimum keeps that from
    // passing.
    QVERIFY(fr.sectionIds.size() >= 14);
    // Same sections in the same order, so a link into one page works in the other.
    QCOMPARE(en.sectionIds, fr.sectionIds);
    for (const char *tool : {"tool-select", "tool-rect", "tool-circle", "tool-polygon", "tool-freehand"})
        QVERIFY2(fr.sectionIds.contains(QLatin1String(tool)), tool);
}

void TestHelpPages::shortcuts_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("keys");
    // Keys written alike in both languages; each row adds those with translated names, such as Maj
    // for Shift. Further keys on the page don't fail the test.
    const QStringList common{"Ctrl+O", "Ctrl+M", "Ctrl+S", "Ctrl+W", "Ctrl+Q", "Tab", "Ctrl+X", "Ctrl+C",
                             "Ctrl+V", "Ctrl+Z", "Ctrl+Y", "Ctrl++", "Ctrl+-", "Ctrl+0", "Ctrl+Alt+A",
                             "Ctrl+Alt+C", "S", "R", "C", "P", "F", "F1", "Ctrl", "Alt"};
    QTest::newRow("French") << "fr" << (common + QStringList{"Ctrl+Maj+S", "Ctrl+Maj+H", "Maj+Tab", "Suppr", "Maj"});
    QTest::newRow("English") << "en" << (common + QStringList{"Ctrl+Shift+S", "Ctrl+Shift+H", "Shift+Tab", "Del", "Shift"});
}

void TestHelpPages::shortcuts()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, keys);
    const HelpPage page = readPage(pagePath(lang));
    QVERIFY(page.error.isEmpty());
    // Whole entries are matched, so S needs a kbd of its own and is not satisfied by Ctrl+S.
    for (const QString &key : std::as_const(keys))
        QVERIFY2(page.shortcutKeys.contains(key), qPrintable(key));
}

void TestHelpPages::frenchCommandNames_data()
{
    QTest::addColumn<QString>("name");
    // The program's own French texts, as the menus and docks show them.
    for (const char *name : {"Ouvrir une image", "Ouvrir une map", "Documents récents", "Nettoyer",
                             "Enregistrer sous", "Exporter en HTML", "Fermer", "Quitter", "Item précédent",
                             "Item suivant", "Couper", "Copier", "Coller", "Supprimer", "Annuler", "Refaire",
                             "Vues", "Zoom avant", "Zoom arrière", "Zoom normal",
                             "Activer/désactiver l'antialiasing", "Couleur d'item", "Sélection", "Rectangle",
                             "Cercle", "Polygone", "Main levée", "Très lissé", "Lissé", "Peu lissé",
                             "Très peu lissé", "Français", "English", "Aide", "Maps", "Propriétés de l'image",
                             "Propriétés de l'item", "Code HTML", "Ajouter", "Template", "Encodage", "Titre",
                             "Description", "Afficher dans le navigateur", "Sans Titre"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestHelpPages::frenchCommandNames()
{
    QFETCH(QString, name);
    // Static, so the page is parsed for the first row and reused by the others.
    static const HelpPage page = readPage(pagePath(QStringLiteral("fr")));
    QVERIFY(page.error.isEmpty());
    // A case-sensitive substring search: "Très lissé" doesn't satisfy "Lissé", but "Sans Titre"
    // does satisfy "Titre". The apostrophe in "l'antialiasing" must be the straight one, unlike
    // the curly one expected in the page title.
    QVERIFY2(page.text.contains(name), qPrintable(name));
}

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
